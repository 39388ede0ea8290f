#pragma once
// Everything the verification window Form_Export does, without widgets: its period
// list, verifying a stored period (loaded into the report entry window first), the
// message-file export, and finding the cell a message line names.
#include "ValidateModel.h"

#include "script/ScriptEngine.h"

#include <QString>
#include <QStringList>

#include <optional>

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

class VerificationController {
public:
    enum class Trigger { Button, DoubleClick };

    // The boxes are the window's forced and advisory message boxes.
    VerificationController(Session& session, UiServices& ui, ReportEntryContext& entry,
                           script::TextObject& forcedBox, script::TextObject& advisoryBox);

    // Window load: the taxpayer in hand, its stored periods, the boxes registered as
    // textWrongMes in their engines, both boxes emptied.
    void load();

    const QString& taxpayerCode() const { return code_; }
    const QStringList& periodItems() const { return periods_; }

    // Verifies the period of the list's current item ("2010年1-3月").
    void verify(const QString& currentItem, Trigger trigger);
    // Writes the four lines to CODE.txt in the program folder, in GBK with CR LF.
    void exportMessages();
    // Selects in the report entry window the cell a message line names; false when none.
    bool showMessageCell(const QString& line);

    // Lent to the export, which runs the forced rules with the window's box and engine.
    script::TextObject& forcedBox() { return forcedBox_; }
    script::ScriptEngine& forcedEngine() { return forcedEngine_; }
    ValidateModel& model() { return model_; }
    QString messageFilePath() const;

private:
    void loadDateList();
    void doVerify(const QString& currentItem, Trigger trigger);

    Session& session_;
    UiServices& ui_;
    ReportEntryContext& entry_;
    script::TextObject& forcedBox_;
    script::TextObject& advisoryBox_;
    script::ScriptEngine forcedEngine_;   // ScriptControl1
    script::ScriptEngine advisoryEngine_; // ScriptControl2
    ValidateModel model_;
    QString code_;
    QStringList periods_;
};

} // namespace orlimet
