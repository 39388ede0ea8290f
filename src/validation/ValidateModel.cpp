#include "ValidateModel.h"

#include "BusinessHeadcount.h"
#include "StoredNumber.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "workbook/TemplateControl.h"
#include "workbook/Value.h"

#include <cmath>
#include "validation/ValidationTexts.h"

namespace orlimet {


namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBalanceSheet = QStringLiteral("资产负债表");
const QString kBusinessInfo = QStringLiteral("经营信息表");

QString quoted(const QString& s) { return QStringLiteral("“%1”").arg(s); }

// The 15-digit text of a value, as the rule statement reads it back. Near the largest
// double the rounding goes past it ("1.79769313486232E+308" overflows); the text is
// then rounded towards zero in its last digit, so it still reads as a number.
QString operandText(double value)
{
    QString text = numberToText(value);
    bool ok = false;
    const double back = text.toDouble(&ok);
    if (ok && std::isfinite(back))
        return text;
    const int e = text.indexOf(QLatin1Char('E'));
    for (int i = (e < 0 ? text.size() : e) - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c.isDigit() && c != QLatin1Char('0')) {
            text[i] = QChar(c.unicode() - 1);
            break;
        }
        if (c.isDigit())
            text[i] = QLatin1Char('9');
    }
    return text;
}

} // namespace

QString ruleStatement(const QString& condition, const QString& taxpayerCode, const QString& description)
{
    QString message = QLatin1Char(' ') + taxpayerCode + QLatin1Char(' ') + description;
    message.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral("if ") + condition + QStringLiteral(" then") + kCrLf + QStringLiteral("  Else ") + kCrLf
        + QStringLiteral("  textWrongMes.Text = textWrongMes.Text & \"") + message + QStringLiteral("\" & vbCrlf")
        + kCrLf + QStringLiteral("End If");
}

QString ruleFaultLine(const QString& taxpayerCode, int row, const QString& why)
{
    return QLatin1Char(' ') + taxpayerCode + QStringLiteral(" 第%1行规则无法执行：").arg(row) + why + kCrLf;
}

// Caches stored values for the length of one pass.
class ValidateModel::PassScope {
public:
    explicit PassScope(ValidateModel& m) : m_(m) { m_.cache_.emplace(); }
    ~PassScope() { m_.cache_.reset(); }

private:
    ValidateModel& m_;
};

ValidateModel::ValidateModel(Session& session) : session_(session), store_(session) {}

QString ValidateModel::reportContentId(const QString& taxpayerCode, const QString& reportName, const QString& year,
                                       const QString& seasonCode)
{
    if (!cache_)
        return store_.headerIdOf(taxpayerCode, ReportPeriod{year, seasonCode}, reportName);
    const QString key = taxpayerCode + QChar(1) + reportName + QChar(1) + year + QChar(1) + seasonCode;
    const auto it = cache_->ids.find(key);
    if (it != cache_->ids.end())
        return it->second;
    const QString id = store_.headerIdOf(taxpayerCode, ReportPeriod{year, seasonCode}, reportName);
    cache_->ids.emplace(key, id);
    return id;
}

std::optional<QString> ValidateModel::storedValue(const QString& headerId, int row, int column)
{
    auto load = [&](std::map<std::pair<int, int>, QString>& cells) {
        for (const CellEntry& v : store_.cells(headerId))
            cells.emplace(std::make_pair(v.row, v.column), v.value); // the first row counts
    };
    std::map<std::pair<int, int>, QString> uncached;
    std::map<std::pair<int, int>, QString>* cells = &uncached;
    if (cache_) {
        auto [it, added] = cache_->cells.try_emplace(headerId);
        cells = &it->second;
        if (added)
            load(*cells);
    } else {
        load(uncached);
    }
    const auto found = cells->find({row, column});
    if (found == cells->end())
        return std::nullopt;
    return found->second;
}

OperandValue ValidateModel::operandValue(const QString& reportName, const QString& yearCode,
                                         const QString& seasonCode, int rowNumber, int columnNumber,
                                         const QString& taxpayerCode, const QString& year,
                                         const QString& periodSeasonCode)
{
    OperandValue out;
    QString code = yearCode;
    if (code == QLatin1String("2")) {
        out.modifier = OperandModifier::Absolute;
        code = QStringLiteral("0");
    } else if (code == QLatin1String("3")) {
        out.modifier = OperandModifier::Negated;
        code = QStringLiteral("0");
    }
    QString effectiveYear = year;
    if (code != QLatin1String("0")) {
        effectiveYear = QString::number(year.toInt() - 1);
        out.previousYear = true;
    }
    QString effectiveSeason = seasonCode;
    if (seasonCode == QLatin1String("0")) {
        effectiveSeason = periodSeasonCode;
    } else if (seasonCode == QLatin1String("5")) {
        // Not carried across the year boundary: season 1 looks up season 0, which holds nothing.
        effectiveSeason = QString::number(periodSeasonCode.toInt() - 1);
        out.previousSeason = true;
    }
    if (out.previousYear || out.previousSeason) {
        // The same cell of another version is another line: never compare the two.
        const QString here = storedVersion(taxpayerCode, year, periodSeasonCode);
        const QString there = storedVersion(taxpayerCode, effectiveYear, effectiveSeason);
        if (!here.isEmpty() && !there.isEmpty() && here != there) {
            out.otherVersionId = there;
            out.otherYear = effectiveYear;
            out.otherSeason = effectiveSeason;
            return out;
        }
    }
    const QString id = reportContentId(taxpayerCode, reportName, effectiveYear, effectiveSeason);
    if (id.isEmpty())
        return out;
    const std::optional<QString> text = storedValue(id, rowNumber, columnNumber);
    if (!text || text->isEmpty())
        return out;
    // The numeric check ran first, so a stored value always reads as a number here.
    out.value = storedNumber(*text).value_or(0);
    if (out.modifier == OperandModifier::Absolute)
        out.value = std::fabs(out.value);
    else if (out.modifier == OperandModifier::Negated && out.value != NoValueMark)
        out.value = -out.value;
    return out;
}

CompiledRule ValidateModel::compileRule(const RuleRow& row, const QString& taxpayerCode, const QString& year,
                                        const QString& seasonCode)
{
    CompiledRule rule;
    // A malformed token is a fault of the template, whatever the stored values.
    for (const RuleToken& t : row.tokens) {
        if (t.wellFormed)
            continue;
        rule.fault = t.kind == RuleTokenKind::Operand
            ? QStringLiteral("运算数%1应为“0:报表名:年代码:季代码:行:列”，行和列为整数").arg(quoted(t.text))
            : QStringLiteral("运算符%1缺少运算符代码").arg(quoted(t.text));
        return rule;
    }
    for (const RuleToken& t : row.tokens) {
        if (t.kind == RuleTokenKind::Operator) {
            const QString symbol = operatorSymbol(t.operatorCode);
            rule.condition += symbol;
            rule.description += symbol;
            continue;
        }
        if (t.kind != RuleTokenKind::Operand)
            continue;
        const RuleOperand& o = t.operand;
        const OperandValue v = operandValue(o.reportName, o.yearCode, o.seasonCode, o.row, o.column, taxpayerCode,
                                            year, seasonCode);
        if (v.value == NoValueMark) {
            const QString note = v.otherVersionId.isEmpty() ? QString() : versionNote(v, taxpayerCode, year, seasonCode);
            rule = CompiledRule();
            rule.skipped = true;
            rule.versionNote = note;
            return rule;
        }
        const QString number = operandText(v.value);
        rule.condition += number;
        if (v.previousYear)
            rule.description += QStringLiteral("上年度 ");
        else if (v.previousSeason)
            rule.description += QStringLiteral("上季度");
        rule.description += o.reportName + QStringLiteral("中 ") + o.rowText + QStringLiteral("行")
            + columnLetterOf(QString::number(o.column));
        switch (v.modifier) {
        case OperandModifier::Absolute: rule.description += QStringLiteral("列的绝对值："); break;
        case OperandModifier::Negated: rule.description += QStringLiteral("列的值的相反数："); break;
        case OperandModifier::None: rule.description += QStringLiteral("列的值："); break;
        }
        rule.description += number;
    }
    return rule;
}

QString ValidateModel::storedVersion(const QString& taxpayerCode, const QString& year, const QString& seasonCode)
{
    const ReportPeriod period{year, seasonCode};
    if (!cache_)
        return store_.savedVersionOf(taxpayerCode, period);
    const QString key = taxpayerCode + QChar(1) + year + QChar(1) + seasonCode;
    auto it = cache_->versions.find(key);
    if (it == cache_->versions.end())
        it = cache_->versions.emplace(key, store_.savedVersionOf(taxpayerCode, period)).first;
    return it->second;
}

QString ValidateModel::versionNote(const OperandValue& v, const QString& taxpayerCode, const QString& year,
                                   const QString& seasonCode)
{
    return QStringLiteral("%1报表（%2年%3月）按“%4”保存，与本期的“%5”不同，未与本期比较")
        .arg(v.previousYear ? QStringLiteral("上年度") : QStringLiteral("上季度"), v.otherYear,
             seasonToMonthRange(session_, v.otherSeason), versionLabelOfId(session_, v.otherVersionId),
             versionLabelOfId(session_, storedVersion(taxpayerCode, year, seasonCode)));
}

void ValidateModel::runBlock(int headerRow, const QString& year, const QString& seasonCode,
                             const QString& taxpayerCode, script::TextObject& messageBox,
                             script::ScriptEngine& engine, const Workbook& workbook, bool noteVersionChanges)
{
    const QString header = controlCellText(workbook, 1, headerRow);
    if (header.split(QLatin1Char(',')).size() != 4)
        return; // not four fields, an empty cell included: the block has no rules
    const RuleBlock block = readRuleBlock(workbook, headerRow);
    if (!block.hasRules) {
        messageBox.append(ruleFaultLine(
            taxpayerCode, headerRow,
            QStringLiteral("规则块表头%1应为四个整数（首行,首列,末行,末列）").arg(quoted(header))));
        return;
    }
    for (const RuleRow& row : block.rows) {
        const CompiledRule rule = compileRule(row, taxpayerCode, year, seasonCode);
        if (!rule.fault.isEmpty()) {
            messageBox.append(ruleFaultLine(taxpayerCode, row.row, rule.fault));
            continue;
        }
        if (!rule.versionNote.isEmpty() && noteVersionChanges && cache_ && !cache_->notes.contains(rule.versionNote)) {
            // Said once per earlier period; not a fault of the statement, so never in the
            // forced box, where any text fails the pass.
            cache_->notes << rule.versionNote;
            messageBox.append(QLatin1Char(' ') + taxpayerCode + QLatin1Char(' ') + rule.versionNote + kCrLf);
        }
        if (rule.skipped || rule.condition.isEmpty())
            continue;
        QString error;
        if (!engine.ExecuteStatement(ruleStatement(rule.condition, taxpayerCode, rule.description), &error))
            messageBox.append(ruleFaultLine(taxpayerCode, row.row, error));
    }
}


bool ValidateModel::runForcedRules(const QString& year, const QString& seasonCode, const QString& taxpayerCode,
                                   script::TextObject& messageBox, script::ScriptEngine& engine,
                                   const Workbook& workbook)
{
    const PassScope scope(*this);
    messageBox.setText(QString());
    messageBox.append(checkNumericValues(year, seasonCode, taxpayerCode));
    if (!messageBox.text().isEmpty())
        return false;
    runBlock(kForcedRulesRow, year, seasonCode, taxpayerCode, messageBox, engine, workbook, false);
    if (!messageBox.text().isEmpty())
        return false;
    messageBox.setText(ValidationTexts::allPassed());
    return true;
}

void ValidateModel::runAdvisoryRules(const QString& year, const QString& seasonCode, const QString& taxpayerCode,
                                     script::TextObject& messageBox, script::ScriptEngine& engine,
                                     const Workbook& workbook)
{
    const PassScope scope(*this);
    if (!checkNumericValues(year, seasonCode, taxpayerCode).isEmpty())
        return;
    runBlock(kAdvisoryRulesRow, year, seasonCode, taxpayerCode, messageBox, engine, workbook, true);
    messageBox.append(checkBalanceNegatives(taxpayerCode, year, seasonCode));
    messageBox.append(checkBusinessInfoChange(taxpayerCode, year, seasonCode, &workbook));
}

QString ValidateModel::checkNumericValues(const QString& year, const QString& seasonCode,
                                          const QString& taxpayerCode)
{
    bool failed = false;
    for (const StoredHeader& h : store_.headersOfPeriod(taxpayerCode, ReportPeriod{year, seasonCode})) {
        const QString& id = h.id;
        for (const CellEntry& v : store_.cells(id)) {
            const QString text = v.value.isEmpty() ? QStringLiteral("0") : v.value;
            if (storedNumber(text))
                continue;
            failed = true;
            if (nonNumericFound)
                nonNumericFound({id, QString::number(v.row), QString::number(v.column), h.sheetName, v.value});
        }
    }
    return failed ? ValidationTexts::nonNumeric() : QString();
}

QString ValidateModel::checkBalanceNegatives(const QString& taxpayerCode, const QString& year,
                                             const QString& seasonCode)
{
    const QString id = reportContentId(taxpayerCode, kBalanceSheet, year, seasonCode);
    if (id.isEmpty())
        return QString();
    QString out;
    for (const CellEntry& v : store_.cells(id)) {
        const double value = v.value.isEmpty() ? 0 : storedNumber(v.value).value_or(0);
        if (value < 0)
            out += QLatin1Char(' ') + taxpayerCode + QLatin1Char(' ') + kBalanceSheet + QStringLiteral("中 ")
                + QString::number(v.row) + QStringLiteral("行") + columnLetterOf(QString::number(v.column))
                + QStringLiteral("列的值：")
                + numberToText(value) + QStringLiteral("<0") + kCrLf;
    }
    return out;
}

QString ValidateModel::checkBusinessInfoChange(const QString& taxpayerCode, const QString& year,
                                               const QString& seasonCode, const Workbook* workbook)
{
    if (seasonCode == QLatin1String("1") && year == QLatin1String("2009"))
        return QString();
    const QString currentId = reportContentId(taxpayerCode, kBusinessInfo, year, seasonCode);
    QString previousYear = year;
    QString previousSeason;
    if (seasonCode == QLatin1String("1")) {
        previousYear = QString::number(year.toInt() - 1);
        previousSeason = QStringLiteral("4");
    } else {
        previousSeason = QString::number(seasonCode.toInt() - 1);
    }
    const QString previousId = reportContentId(taxpayerCode, kBusinessInfo, previousYear, previousSeason);
    const QString message = compareBusinessInfoValues(currentId, previousId, businessCompareRow(workbook));
    if (message.isEmpty())
        return QString();
    return QLatin1Char(' ') + taxpayerCode + QLatin1Char(' ') + message;
}

QString ValidateModel::compareBusinessInfoValues(const QString& currentId, const QString& previousId, int row)
{
    // Column C of the row: no row, an empty value (the missing mark) or a number.
    auto read = [&](const QString& id) -> std::optional<double> {
        if (id.isEmpty())
            return std::nullopt;
        const std::optional<QString> text = storedValue(id, row, 3);
        if (!text)
            return std::nullopt;
        return text->isEmpty() ? BusinessInfoMissingMark : storedNumber(*text).value_or(0);
    };
    const double current = read(currentId).value_or(0);
    const std::optional<double> previous = read(previousId);
    if (!previous)
        return QString();
    if (current == BusinessInfoMissingMark || *previous == BusinessInfoMissingMark)
        return QString();
    if (std::fabs(current - *previous) > std::fabs(*previous) / 2)
        return kBusinessInfo + QStringLiteral("中 ") + QString::number(row) + QStringLiteral("行C列的值：") + numberToText(current)
            + QStringLiteral("比上期") + numberToText(*previous) + QStringLiteral("变化超过50%");
    return QString();
}

} // namespace orlimet
