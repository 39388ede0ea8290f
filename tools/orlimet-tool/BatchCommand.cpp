#include "BatchCommand.h"

#include "StoredPeriodArgs.h"

#include "batch/BatchReport.h"
#include "batch/BatchRun.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/StoredReports.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace orlimet::tool {

int runBatchCommand(const char* name, const char* usage, const QStringList& args, bool exporting)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        out.flush();
        err << "orlimet-tool " << name << ": " << message << "\n";
        return 2;
    };
    const QString to = QStringLiteral("--to");
    const QString csv = QStringLiteral("--csv");
    StoredPeriodArgs a;
    QString error;
    if (!parseStoredPeriodArgs(args, exporting ? QStringList{to} : QStringList{}, usage, &a, &error, false,
                               exporting ? QStringList{} : QStringList{csv}))
        return fail(error);
    QString folder;
    if (exporting) {
        const QFileInfo target(a.options.value(to));
        if (!target.isDir())
            return fail(QStringLiteral("导出目录“%1”不存在").arg(target.filePath()));
        folder = QDir::toNativeSeparators(target.absoluteFilePath());
    }
    const std::unique_ptr<Session> session = openStoredPeriodSession(a, &error);
    if (!session)
        return fail(error);
    const bool asCsv = a.flags.contains(csv);
    try {
        if (!StoredReports(*session).userExists(a.user))
            return fail(QStringLiteral("没有用户“%1”").arg(a.user));
        BatchRun run(*session, a.year, a.seasonCode);
        run.list();
        if (asCsv)
            out << batchCsvHeader() << "\n";
        for (size_t i = 0; i < run.taxpayers().size(); ++i) {
            if (exporting && run.exportTo(i, folder) == BatchRun::ExportStep::Stopped) {
                out << batchLine(run.taxpayers()[i]) << "\n";
                return fail(QString(run.stopMessage()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            }
            if (!exporting)
                run.verify(i);
            out << (asCsv ? batchCsvLine(run.taxpayers()[i]) : batchLine(run.taxpayers()[i])) << "\n";
            out.flush(); // a script watching the output sees each taxpayer as it is done
        }
        const QString summary = batchSummary(run.counts(), exporting);
        // The CSV stays one table; its summary goes beside it.
        (asCsv ? err : out) << summary << "\n";
        return run.exitCode();
    } catch (const DataError& e) {
        return fail(e.message());
    }
}

} // namespace orlimet::tool
