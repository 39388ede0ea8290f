#pragma once
// The rule compiler and the built-in checks: reads the forced (A5500) and advisory
// (A5600) rule blocks of sheet 1, resolves every operand against stored values of
// the current user, runs one statement per rule in a script engine whose
// textWrongMes is the pass's message box, and adds the fixed checks.
//
// A rule row that cannot be compiled or run is not skipped quietly: the box gets
// " CODE 第N行规则无法执行：<why>" and the forced pass fails. Nothing is written to
// the data file. Database failures throw DataError.
#include "data/StoredReports.h"

#include "script/ScriptEngine.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include "validation/ValidationTexts.h"

namespace orlimet {

class Session;
class Workbook;
struct RuleRow;

// Returned for an operand without a stored value; a stored 1.0000001 reads the same.
constexpr double NoValueMark = 1.0000001;
// The business-information comparison's mark for a missing value.
constexpr double BusinessInfoMissingMark = 1.000001;

enum class OperandModifier { None, Absolute, Negated };

struct OperandValue {
    double value = NoValueMark;
    bool previousYear = false;
    bool previousSeason = false;
    OperandModifier modifier = OperandModifier::None;
    // The earlier period was stored in another report version than this one (its id):
    // its cells sit in other lines, so the operand has no value to compare.
    QString otherVersionId;
    QString otherYear, otherSeason; // that period
};

// A stored value the numeric check rejected.
struct NonNumericValue {
    QString headerId;
    QString row;
    QString column;
    QString sheetName; // the header's baobiao_name
    QString text;      // as stored
};

// One rule row made into its condition and message text.
struct CompiledRule {
    QString condition;   // empty: nothing to run
    QString description;
    bool skipped = false; // an operand has no stored value
    QString versionNote;  // skipped because an earlier period is of another version: why
    QString fault;        // why the row cannot be compiled; empty when it can
};

// The statement of one rule: four lines joined by CR LF. A double quote in the
// message text is doubled, so the text cannot end the string literal early.
QString ruleStatement(const QString& condition, const QString& taxpayerCode, const QString& description);

// The box line for a rule row that cannot be run.
QString ruleFaultLine(const QString& taxpayerCode, int row, const QString& why);

class ValidateModel {
public:
    explicit ValidateModel(Session& session);

    // Told once per rejected value, in order (the window shows three message boxes).
    std::function<void(const NonNumericValue&)> nonNumericFound;

    // Clears the box, runs the numeric check and the forced rules; true when the box
    // is then empty, and it reads ValidationTexts::allPassed().
    bool runForcedRules(const QString& year, const QString& seasonCode, const QString& taxpayerCode,
                        script::TextObject& messageBox, script::ScriptEngine& engine, const Workbook& workbook);
    // Appends the advisory rule messages, then the negative balance-sheet values, then
    // the business-information change, to the box (registered in the engine). Runs
    // nothing when the numeric check fails.
    void runAdvisoryRules(const QString& year, const QString& seasonCode, const QString& taxpayerCode,
                          script::TextObject& messageBox, script::ScriptEngine& engine, const Workbook& workbook);

    OperandValue operandValue(const QString& reportName, const QString& yearCode, const QString& seasonCode,
                              int rowNumber, int columnNumber, const QString& taxpayerCode, const QString& year,
                              const QString& periodSeasonCode);
    QString reportContentId(const QString& taxpayerCode, const QString& reportName, const QString& year,
                            const QString& seasonCode);
    CompiledRule compileRule(const RuleRow& row, const QString& taxpayerCode, const QString& year,
                             const QString& seasonCode);

    QString checkNumericValues(const QString& year, const QString& seasonCode, const QString& taxpayerCode);
    QString checkBalanceNegatives(const QString& taxpayerCode, const QString& year, const QString& seasonCode);
    // workbook: the checked period's template, whose typed headcount line is compared
    // (see businessCompareRow); without it C5.
    QString checkBusinessInfoChange(const QString& taxpayerCode, const QString& year, const QString& seasonCode,
                                    const Workbook* workbook = nullptr);
    QString compareBusinessInfoValues(const QString& currentId, const QString& previousId, int row = 5);

private:
    // Within one pass nothing is written, so headers and their cells are read once.
    struct PassCache {
        std::map<QString, QString> ids; // key: report, year, season joined
        std::map<QString, std::map<std::pair<int, int>, QString>> cells; // id -> first value per cell
        std::map<QString, QString> versions; // year, season joined -> stored version id
        QStringList notes;                   // version notes already in the box
    };
    class PassScope;

    void runBlock(int headerRow, const QString& year, const QString& seasonCode, const QString& taxpayerCode,
                  script::TextObject& messageBox, script::ScriptEngine& engine, const Workbook& workbook,
                  bool noteVersionChanges);
    QString storedVersion(const QString& taxpayerCode, const QString& year, const QString& seasonCode);
    QString versionNote(const OperandValue& v, const QString& taxpayerCode, const QString& year,
                        const QString& seasonCode);
    // First stored value of the cell; nullopt when the header has no such row.
    std::optional<QString> storedValue(const QString& headerId, int row, int column);

    Session& session_;
    StoredReports store_;
    std::optional<PassCache> cache_;
};

} // namespace orlimet
