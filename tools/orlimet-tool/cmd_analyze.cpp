// orlimet-tool analyze: the financial analysis table of one taxpayer without the
// program's windows, as UTF-8 text (TAB between fields) or CSV; flags on lines of their
// own after the table; exit 2 when the key figures of a period cannot be read (a keys
// file missing). The database password comes from the settings file, as for verify.
#include "Command.h"
#include "StoredPeriodArgs.h"

#include "analysis/AnalysisText.h"
#include "analysis/TaxpayerAnalysis.h"
#include "data/Database.h"
#include "data/Session.h"

#include <QTextStream>

#include <cstdio>
#include <utility>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace orlimet::tool {

namespace {

const char* const kAnalyzeUsage = "analyze DATAFILE --user NAME --taxpayer CODE [--from YEAR-MONTHRANGE] "
                           "[--to YEAR-MONTHRANGE] [--csv] [--settings FILE] [--key-file FILE]";

int runAnalyze(const QStringList& args)
{
    QTextStream err(stderr);
    auto fail = [&](const QString& message) {
        err << "orlimet-tool analyze: " << message << "\n";
        return 2;
    };
    const QString usageText = QStringLiteral("用法：orlimet-tool ") + QLatin1String(kAnalyzeUsage);
    StoredPeriodArgs a;
    QString from, to;
    bool csv = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString* target = arg == QLatin1String("--user") ? &a.user
            : arg == QLatin1String("--taxpayer")         ? &a.taxpayerCode
            : arg == QLatin1String("--from")             ? &from
            : arg == QLatin1String("--to")               ? &to
            : arg == QLatin1String("--settings")         ? &a.settingsFile
            : arg == QLatin1String("--key-file")         ? &a.keyFile
                                                         : nullptr;
        if (target) {
            if (i + 1 >= args.size())
                return fail(arg + QStringLiteral(" 缺少值；") + usageText);
            *target = args[++i];
        } else if (arg == QLatin1String("--csv")) {
            csv = true;
        } else if (a.dataFile.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            a.dataFile = arg;
        } else {
            return fail(QStringLiteral("无法识别参数“%1”；").arg(arg) + usageText);
        }
    }
    if (a.dataFile.isEmpty() || a.user.isEmpty() || a.taxpayerCode.isEmpty())
        return fail(usageText);
    analysis::PeriodRange range;
    for (const auto& [text, bound] : {std::make_pair(from, &range.from), std::make_pair(to, &range.to)}) {
        if (text.isEmpty())
            continue;
        *bound = analysis::parsePeriodText(text);
        if (!*bound)
            return fail(QStringLiteral("所属期“%1”应为 年-月份范围，例如 2009-1-12").arg(text));
    }
    // A range that ends before it starts holds no period: say so, not "nothing stored".
    if (range.from && range.to && (range.from->yearNumber() * 4 + range.from->seasonNumber())
                                      > (range.to->yearNumber() * 4 + range.to->seasonNumber()))
        return fail(QStringLiteral("--from %1 在 --to %2 之后，所选期间是空的").arg(from, to));
    QString error;
    const std::unique_ptr<Session> session = openStoredPeriodSession(a, &error);
    if (!session)
        return fail(error);
    try {
        const analysis::TaxpayerAnalysis result = analysis::analyzeTaxpayer(*session, a.taxpayerCode, range);
        if (result.table.periods.empty())
            return fail(QStringLiteral("纳税人“%1”在所选期间没有已保存的报表").arg(a.taxpayerCode));
        // A table of "—" would read as a taxpayer without figures; the installation lacks a file.
        if (!result.keyProblems.isEmpty())
            return fail(result.keyProblems.join(QStringLiteral("；")));
        const QByteArray out = (csv ? analysis::analysisAsCsv(result) : analysis::analysisAsText(result)).toUtf8();
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // the line ends are already in the text
#endif
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        std::fflush(stdout);
        return 0;
    } catch (const analysis::AnalysisError& e) {
        return fail(e.message());
    } catch (const DataError& e) {
        return fail(e.message());
    }
}

const CommandRegistration analyzeRegistration({"analyze", kAnalyzeUsage, runAnalyze});

} // namespace

} // namespace orlimet::tool
