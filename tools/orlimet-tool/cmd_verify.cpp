// orlimet-tool verify: the verification of a stored period without the program's
// windows, for checking many taxpayers from a script. The database password comes
// from the settings file beside the data file (or --settings), never the command line.
#include "Command.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "validation/StoredPeriodVerification.h"
#include "validation/VerificationController.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace orlimet::tool {

namespace {

const char* const kUsage =
    "verify DATAFILE --user NAME --taxpayer CODE --period YEAR-MONTHRANGE [--settings FILE]";

int runVerify(const QStringList& args)
{
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        err << "orlimet-tool verify: " << message << "\n";
        return 2;
    };
    QString dataFile, user, code, period, settingsFile;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = a == QLatin1String("--user") ? &user
            : a == QLatin1String("--taxpayer")         ? &code
            : a == QLatin1String("--period")           ? &period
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
    if (dataFile.isEmpty() || user.isEmpty() || code.isEmpty() || period.isEmpty())
        return fail(QStringLiteral("用法：orlimet-tool ") + QLatin1String(kUsage));
    // "2009-1-12": a four-digit year and one of the month ranges 1-3, 1-6, 1-9, 1-12.
    static const QRegularExpression periodForm(QStringLiteral("^(\\d{4})-(1-3|1-6|1-9|1-12)$"));
    const QRegularExpressionMatch m = periodForm.match(period);
    if (!m.hasMatch())
        return fail(QStringLiteral("所属期“%1”应为 年-月份范围，例如 2009-1-12").arg(period));
    const QFileInfo data(dataFile);
    if (!data.isFile())
        return fail(QStringLiteral("数据文件“%1”不存在").arg(dataFile));
    if (!settingsFile.isEmpty() && !QFileInfo(settingsFile).isFile())
        return fail(QStringLiteral("设置文件“%1”不存在").arg(settingsFile));
    const QString folder = data.absolutePath();
    const Settings settings = settingsFile.isEmpty() ? Settings(folder) : Settings::atPath(settingsFile);
    Session session(folder, data.absoluteFilePath(), settings);
    QString error;
    if (!session.connection().openConnection(&error))
        return fail(QStringLiteral("数据文件“%1”无法打开：%2").arg(dataFile, error));
    session.currentUser = user;
    try {
        const StoredPeriodVerification v =
            verifyStoredPeriod(session, code, m.captured(1), monthRangeToSeason(m.captured(2)));
        for (const NonNumericValue& r : v.rejected)
            err << QStringLiteral("数据不合法：表头%1 第%2行 第%3列").arg(r.headerId, r.row, r.column) << "\n";
        err.flush();
        const QByteArray report = verificationReport(v.forcedText, v.advisoryText).toUtf8();
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // the CR LF line ends are already in the text
#endif
        std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stdout);
        std::fflush(stdout);
        return v.passed ? 0 : 1;
    } catch (const VerificationError& e) {
        return fail(e.message());
    } catch (const DataError& e) {
        return fail(e.message());
    }
}

const CommandRegistration registration({"verify", kUsage, runVerify});

} // namespace

} // namespace orlimet::tool
