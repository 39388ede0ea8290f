// orlimet-tool export: the delivery archive of a stored period without the program's
// windows, for exporting many taxpayers from a script. The database password and the
// scrambling key come from the settings file beside the data file (or --settings).
#include "Command.h"
#include "StoredPeriodArgs.h"

#include "data/Database.h"
#include "data/Session.h"
#include "export/StoredPeriodExport.h"
#include "validation/StoredPeriodVerification.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace orlimet::tool {

namespace {

const char* const kExportUsage =
    "export DATAFILE --user NAME --taxpayer CODE --period YEAR-MONTHRANGE --to FOLDER [--settings FILE] [--key-file FILE]";

int runExport(const QStringList& args)
{
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        err << "orlimet-tool export: " << message << "\n";
        return 2;
    };
    StoredPeriodArgs a;
    QString error;
    if (!parseStoredPeriodArgs(args, {QStringLiteral("--to")}, kExportUsage, &a, &error))
        return fail(error);
    const QFileInfo target(a.options.value(QStringLiteral("--to")));
    if (!target.isDir())
        return fail(QStringLiteral("导出目录“%1”不存在").arg(target.filePath()));
    const std::unique_ptr<Session> session = openStoredPeriodSession(a, &error);
    if (!session)
        return fail(error);
    try {
        const StoredPeriodExport e = exportStoredPeriod(*session, a.taxpayerCode, a.year, a.seasonCode,
                                                        QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!e.passed) {
            printRejected(err, e.rejected);
            err << QStringLiteral("该表格数据验证没通过") << "\n";
            err.flush();
            const QByteArray text = e.forcedText.toUtf8();
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            std::fflush(stdout);
            return 1;
        }
        if (e.archivePath.isEmpty())
            return fail(e.error);
        QTextStream(stdout) << e.archivePath << "\n";
        return 0;
    } catch (const StoredPeriodError& e) {
        return fail(e.message());
    } catch (const DataError& e) {
        return fail(e.message());
    }
}

const CommandRegistration exportRegistration({"export", kExportUsage, runExport});

} // namespace

} // namespace orlimet::tool
