#pragma once
// Everything the verification window Form_Export does, without widgets: its period
// list, verifying a stored period (loaded into the report entry window first, then
// checked by the verification service), the message-file export, and finding the cell
// a message line names.
#include "StoredPeriodVerification.h"

#include "data/ReportPeriod.h"
#include "script/ScriptEngine.h"

#include <QString>

#include <optional>
#include <vector>

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;
class Workbook;

// The message file's text: "强制性验证信息：", the forced text, "提示性验证信息：", the
// advisory text, each followed by CR LF.
QString verificationReport(const QString& forcedText, const QString& advisoryText);

// The text as code page 936 (GBK). false, with *error naming the first character
// GBK cannot hold, when there is one: nothing is ever replaced silently.
bool encodeGbk(const QString& text, QByteArray* out, QString* error);

struct MessageCell {
    int sheet = 0;
    int row = 0;
    int column = 0;
};
// The first cell of this period that a message line names ("资产负债表中 12行D列..."):
// a sheet of the workbook, a row and a column letter. Values of earlier periods
// ("上年度 ", "上季度") are passed over; nullopt when the line names none.
std::optional<MessageCell> messageLineCell(const QString& line, const Workbook& workbook);

// The forced box's line for a value the numeric check refused, naming its sheet, row and
// column as the rule messages do, with the line's caption, 行次 and column heading read
// from the workbook when it holds that sheet.
QString nonNumericLine(const NonNumericValue& value, const QString& taxpayerCode, const Workbook& workbook);

// An item of the period list: its text ("2010年1-3月") and the period it stands for.
struct PeriodListItem {
    QString text;
    ReportPeriod period;
};

class VerificationController {
public:
    enum class Trigger { Button, DoubleClick };

    // The boxes are the window's forced and advisory message boxes: they show the
    // verification's result and are what the message file is written from.
    VerificationController(Session& session, UiServices& ui, ReportEntryContext& entry,
                           script::TextObject& forcedBox, script::TextObject& advisoryBox);

    // Window load: the taxpayer in hand, its stored periods, both boxes emptied.
    void load();

    const QString& taxpayerCode() const { return code_; }
    const std::vector<PeriodListItem>& periodItems() const { return periods_; }

    // Verifies a stored period (the list's chosen item; none asks for one) after
    // loading it into the report entry window.
    void verify(const std::optional<ReportPeriod>& period, Trigger trigger);
    // Writes the four lines to CODE.txt in the program folder, in GBK with CR LF.
    void exportMessages();
    // Selects in the report entry window the cell a message line names; false when none.
    bool showMessageCell(const QString& line);

    QString messageFilePath() const;

private:
    void loadDateList();
    void doVerify(const ReportPeriod& period, Trigger trigger);

    Session& session_;
    UiServices& ui_;
    ReportEntryContext& entry_;
    script::TextObject& forcedBox_;
    script::TextObject& advisoryBox_;
    QString code_;
    std::vector<PeriodListItem> periods_;
};

} // namespace orlimet
