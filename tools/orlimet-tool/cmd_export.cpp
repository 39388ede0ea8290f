// orlimet-tool export: the delivery archive of a stored period without the program's
// windows, for exporting many taxpayers from a script. The database password and the
// scrambling key come from the settings file beside the data file (or --settings).
#include "Command.h"

#include "data/Database.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "export/StoredPeriodExport.h"
#include "validation/StoredPeriodVerification.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace orlimet::tool {

namespace {

const char* const kUsage =
    "export DATAFILE --user NAME --taxpayer CODE --period YEAR-MONTHRANGE --to FOLDER [--settings FILE]";

int runExport(const QStringList& args)
{
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        err << "orlimet-tool export: " << message << "\n";
        return 2;
    };
    QString dataFile, user, code, period, folder, settingsFile;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = a == QLatin1String("--user") ? &user
            : a == QLatin1String("--taxpayer")         ? &code
            : a == QLatin1String("--period")           ? &period
            : a == QLatin1String("--to")               ? &folder
            : a == QLatin1String("--settings")         ? &settingsFile
                                                       : nullptr;
        if (target) {
            if (i + 1 >= args.size())
                return fail(a + QStringLiteral(" 缺少值；用法：orlimet-tool ") + QLatin1String(kUsage));
            *target = args[++i];
        } else if (dataFile.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            dataFile = a;
        } else {
            return fail(QStringLiteral("无法识别参数“%1”；用法：orlimet-tool ").arg(a) + QLatin1String(kUsage));
        }
    }
    if (dataFile.isEmpty() || user.isEmpty() || code.isEmpty() || period.isEmpty() || folder.isEmpty())
        return fail(QStringLiteral("用法：orlimet-tool ") + QLatin1String(kUsage));
    static const QRegularExpression periodForm(QStringLiteral("^(\\d{4})-(1-3|1-6|1-9|1-12)$"));
    const QRegularExpressionMatch m = periodForm.match(period);
    if (!m.hasMatch())
        return fail(QStringLiteral("所属期“%1”应为 年-月份范围，例如 2009-1-12").arg(period));
    const QFileInfo data(dataFile);
    if (!data.isFile())
        return fail(QStringLiteral("数据文件“%1”不存在").arg(dataFile));
    if (!settingsFile.isEmpty() && !QFileInfo(settingsFile).isFile())
        return fail(QStringLiteral("设置文件“%1”不存在").arg(settingsFile));
    const QFileInfo target(folder);
    if (!target.isDir())
        return fail(QStringLiteral("导出目录“%1”不存在").arg(folder));
    const QString programFolder = data.absolutePath();
    const Settings settings = settingsFile.isEmpty() ? Settings(programFolder) : Settings::atPath(settingsFile);
    Session session(programFolder, data.absoluteFilePath(), settings);
    QString error;
    if (!session.connection().openConnection(&error))
        return fail(QStringLiteral("数据文件“%1”无法打开：%2").arg(dataFile, error));
    session.currentUser = user;
    try {
        const StoredPeriodExport e = exportStoredPeriod(session, code, m.captured(1),
                                                        monthRangeToSeason(m.captured(2)),
                                                        QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!e.passed) {
            for (const NonNumericValue& r : e.rejected)
                err << QStringLiteral("数据不合法：表头%1 第%2行 第%3列").arg(r.headerId, r.row, r.column) << "\n";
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
    } catch (const VerificationError& e) {
        return fail(e.message());
    } catch (const DataError& e) {
        return fail(e.message());
    }
}

const CommandRegistration registration({"export", kUsage, runExport});

} // namespace

} // namespace orlimet::tool
