#include "TaxpayerAnalysis.h"

#include "KeyFigureMap.h"
#include "data/Database.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "data/StoredReports.h"

#include <QRegularExpression>

#include <map>

namespace orlimet::analysis {

TaxpayerFigures loadTaxpayerFigures(Session& session, const QString& code)
{
    StoredReports store(session);
    const std::optional<StoredTaxpayer> info = store.taxpayer(code);
    if (!info)
        throw AnalysisError(QStringLiteral("纳税人“%1”不存在").arg(code));

    // The key figures of each version the periods were stored with, read once.
    struct Keys {
        std::optional<KeyFigureMap> map;
        QString problem;
        QString label; // the version as the lists name it
    };
    std::map<QString, Keys> keysOfVersion;
    std::map<QString, std::set<std::pair<int, int>>> wanted;
    auto keysOf = [&](const QString& version) -> Keys& {
        auto it = keysOfVersion.find(version);
        if (it != keysOfVersion.end())
            return it->second;
        Keys k;
        k.label = versionLabelOfId(session, version);
        if (k.label.isEmpty())
            k.label = version;
        // The version's template for the industry, else its first one.
        QString templateFile = store.templateFileOf(version, info->industry);
        if (templateFile.isEmpty())
            templateFile = store.templateFileOfVersion(version);
        if (templateFile.isEmpty())
            k.problem = QStringLiteral("报表版本“%1”没有模板").arg(version);
        else
            k.map = KeyFigureMap::load(session.programFile(keysFileOfTemplate(templateFile)), &k.problem);
        return keysOfVersion.emplace(version, std::move(k)).first->second;
    };
    // The cells to read: those of every delivered version's key figures.
    for (const QString& version : versionIds(session)) {
        const Keys& k = keysOf(version);
        if (k.map)
            for (const auto& [sheet, cells] : k.map->cells())
                wanted[sheet].insert(cells.begin(), cells.end());
    }

    TaxpayerFigures out;
    out.code = code;
    out.name = info->name;
    for (const StoredPeriodCells& p : store.periodCellsOf(code, wanted)) {
        const Keys& k = keysOf(p.versionId);
        out.periods.push_back(figuresOfPeriod(p, k.map ? &*k.map : nullptr, k.problem));
        out.periods.back().version = k.label;
    }
    out.thresholds = Thresholds::fromSettingsFile(session.settings().filePath());
    return out;
}

TaxpayerAnalysis analyzeFigures(const TaxpayerFigures& figures, const PeriodRange& range)
{
    TaxpayerAnalysis out;
    out.code = figures.code;
    out.name = figures.name;
    for (const PeriodFigures& p : figures.periods) {
        out.storedPeriods.push_back(p.period);
        if (!p.keysProblem.isEmpty() && range.contains(p.period) && !out.keyProblems.contains(p.keysProblem))
            out.keyProblems << p.keysProblem;
    }
    out.table = analyze(figures.periods, range, figures.thresholds);
    return out;
}

TaxpayerAnalysis analyzeTaxpayer(Session& session, const QString& code, const PeriodRange& range)
{
    return analyzeFigures(loadTaxpayerFigures(session, code), range);
}

std::optional<ReportPeriod> parsePeriodText(const QString& text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{4})(?:-|年)(1-3|1-6|1-9|1-12)月?")));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return ReportPeriod{m.captured(1), monthRangeToSeason(m.captured(2))};
}

} // namespace orlimet::analysis
