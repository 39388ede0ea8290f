#include "PreviousAcrossVersions.h"

#include "VersionCarry.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "data/StoredReports.h"
#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"

#include <QFile>

namespace orlimet {

namespace {
const QString kTableFile = QStringLiteral("line_meanings.txt");
}

PreviousAcrossVersions::PreviousAcrossVersions(Session& session, StoredReports& store, TemplateReader readTemplate,
                                               const QString& toVersionId, const QString& industryCode)
    : session_(session), store_(store), readTemplate_(std::move(readTemplate)), toVersionId_(toVersionId),
      industryCode_(industryCode)
{
}

PreviousAcrossVersions::~PreviousAcrossVersions() = default;

bool PreviousAcrossVersions::placesByMeaning(const QString& sheetName)
{
    if (!tableRead_) {
        tableRead_ = true;
        const QString path = session_.programFile(kTableFile);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            tableProblem_ = QStringLiteral("找不到项目对应表“%1”").arg(path);
        } else {
            QString why;
            table_ = parseLineMeanings(QString::fromUtf8(f.readAll()), &why);
            if (!table_)
                tableProblem_ = QStringLiteral("项目对应表“%1”有误（%2）").arg(path, why);
        }
    }
    // Without the table every statement is one whose lines may differ: none is copied
    // cell for cell into another version's layout.
    static const QStringList statements = {QStringLiteral("资产负债表"), QStringLiteral("利润表"),
                                           QStringLiteral("现金流量表")};
    return table_ ? tableCoversSheet(*table_, sheetName) : statements.contains(sheetName);
}

const Workbook* PreviousAcrossVersions::sourceTemplate(const QString& versionId, QString* problem)
{
    auto it = templates_.find(versionId);
    if (it == templates_.end()) {
        auto wb = std::make_unique<Workbook>();
        const QString file = store_.templateFileOf(versionId, industryCode_);
        QString why;
        if (file.isEmpty() || !readTemplate_(session_.programFile(file), *wb, &why))
            wb.reset();
        it = templates_.emplace(versionId, std::move(wb)).first;
    }
    if (!it->second)
        *problem = QStringLiteral("找不到上期版本的模板");
    return it->second.get();
}

std::vector<CellEntry> PreviousAcrossVersions::carry(const Workbook& target, int sheet, const QString& fromVersionId,
                                                     const QString& fromPeriodText, const QString& headerId)
{
    const QString sheetName = target.sheet(sheet).name();
    const QString met = QStringLiteral("%1（%2）").arg(fromPeriodText, versionLabelOfId(session_, fromVersionId));
    if (!met_.contains(met))
        met_ << met;
    auto say = [&](const QString& what) { lines_ << sheetName + QStringLiteral("：") + what; };
    if (!table_) {
        say(tableProblem_ + QStringLiteral("，未加载"));
        return {};
    }
    QString problem;
    const Workbook* source = sourceTemplate(fromVersionId, &problem);
    const int sourceSheet = source ? findSheetByName(*source, sheetName) : 0;
    if (sourceSheet == 0) {
        say((problem.isEmpty() ? QStringLiteral("上期版本的模板没有此表") : problem) + QStringLiteral("，未加载"));
        return {};
    }
    const CarryResult r = carryAcrossVersions(
        *table_, fromVersionId, toVersionId_, source->sheet(sourceSheet),
        parseColumnMap(controlCellText(*source, sourceSheet, kColumnMapRow)), store_.cells(headerId),
        target.sheet(sheet), parseColumnMap(controlCellText(target, sheet, kColumnMapRow)));
    if (r.noColumns)
        say(QStringLiteral("上期版本的此表没有可对应的栏次，未加载"));
    else if (!r.leftBehind.isEmpty())
        say(QStringLiteral("以下项目在本版本中没有对应的行，未加载：") + r.leftBehind.join(QStringLiteral("、")));
    return r.cells;
}

QString PreviousAcrossVersions::note() const
{
    if (met_.isEmpty())
        return QString();
    QString text = QStringLiteral("上期报表%1与本期的“%2”版本不同，已按相同含义的项目加载。")
                       .arg(met_.join(QStringLiteral("、")), versionLabelOfId(session_, toVersionId_));
    if (!lines_.isEmpty())
        text += QStringLiteral("\n请核对并手工填写：\n") + lines_.join(QLatin1Char('\n'));
    return text;
}

} // namespace orlimet
