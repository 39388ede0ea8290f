#include "VerificationController.h"

#include "common/CodeFileName.h"

#include "data/StoredReports.h"

#include "common/UiServices.h"
#include "common/WholeFile.h"
#include "data/ReportPeriod.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "entry/ReportEntryContext.h"
#include "workbook/CellAddress.h"
#include "workbook/CellCaption.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <tuple>
#include "validation/ValidationTexts.h"

namespace orlimet {

namespace {


QString taxpayerGoneMessage(const QString& code)
{
    return QStringLiteral("纳税人“%1”已不在报表录入窗口的纳税人列表中，无法验证。").arg(code);
}

} // namespace

QString verificationReport(const QString& forcedText, const QString& advisoryText)
{
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("强制性验证信息：") + crLf + forcedText + crLf + QStringLiteral("提示性验证信息：") + crLf
        + advisoryText + crLf;
}

bool encodeGbk(const QString& text, QByteArray* out, QString* error)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) {
        *error = QStringLiteral("本系统不支持 GBK 编码，无法写出校验信息。");
        return false;
    }
    *out = encoder.encode(text);
    if (!encoder.hasError())
        return true;
    // Find the first character that failed, one code point at a time.
    for (int i = 0; i < text.size();) {
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, len);
        QStringEncoder one("GBK");
        const QByteArray encoded = one.encode(piece); // encoding happens on conversion
        Q_UNUSED(encoded);
        if (one.hasError()) {
            *error = QStringLiteral("校验信息中的字符“%1”（U+%2）无法以 GBK 编码保存，没有导出校验信息。")
                         .arg(piece)
                         .arg(QString::number(piece.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return false;
        }
        i += len;
    }
    *error = QStringLiteral("校验信息无法以 GBK 编码保存，没有导出校验信息。");
    return false;
}

QString nonNumericLine(const NonNumericValue& value, const QString& taxpayerCode, const Workbook& workbook)
{
    const int row = value.row.toInt();
    const int column = value.column.toInt();
    const int sheet = workbook.findSheet(value.sheetName);
    const QString caption =
        workbook.isValidSheet(sheet) ? cellCaptionText(cellCaption(workbook, sheet, row, column)) : QString();
    const QString letters = column >= 1 ? columnLetters(column) : value.column;
    return ValidationTexts::nonNumericCell(taxpayerCode, value.sheetName, value.row, letters, caption, value.text);
}

std::optional<MessageCell> messageLineCell(const QString& line, const Workbook& workbook)
{
    static const QRegularExpression cell(QStringLiteral("中 (\\d+)行([A-Z]{1,3})列"));
    for (auto it = cell.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString before = line.left(m.capturedStart());
        // The longest sheet name that ends right before "中 ".
        int sheet = 0;
        int nameLength = 0;
        for (int i = 1; i <= workbook.sheetCount(); ++i) {
            const QString& name = workbook.sheet(i).name();
            if (!name.isEmpty() && before.endsWith(name) && name.size() > nameLength) {
                sheet = i;
                nameLength = name.size();
            }
        }
        if (sheet == 0)
            continue;
        const QString prefix = before.left(before.size() - nameLength);
        if (prefix.endsWith(QStringLiteral("上年度 ")) || prefix.endsWith(QStringLiteral("上季度")))
            continue;
        const int row = m.captured(1).toInt();
        const int column = columnNumberOfLetters(m.captured(2));
        if (row < 1 || column < 1)
            continue;
        return MessageCell{sheet, row, column};
    }
    return std::nullopt;
}

VerificationController::VerificationController(Session& session, UiServices& ui, ReportEntryContext& entry,
                                               script::TextObject& forcedBox, script::TextObject& advisoryBox)
    : session_(session), ui_(ui), entry_(entry), forcedBox_(forcedBox), advisoryBox_(advisoryBox)
{
}

void VerificationController::load()
{
    code_ = entry_.taxpayerCode();
    try {
        loadDateList();
    } catch (const DataError& e) {
        ui_.message(e.message());
    }
    forcedBox_.setText(QString());
    advisoryBox_.setText(QString());
}

void VerificationController::loadDateList()
{
    periods_.clear();
    for (const StoredPeriod& p : StoredReports(session_).periodsOf(code_)) {
        if (p.year.trimmed().isEmpty() || p.season.trimmed().isEmpty())
            continue;
        const QString text =
            p.year + QStringLiteral("年") + seasonToMonthRange(session_, p.season) + QStringLiteral("月");
        const bool listed = std::any_of(periods_.begin(), periods_.end(),
                                        [&text](const PeriodListItem& item) { return item.text == text; });
        if (!listed)
            periods_.push_back({text, ReportPeriod{p.year, p.season}});
    }
    // In period order, whatever order they were saved in: a person looks for a period by time.
    auto key = [](const PeriodListItem& item) {
        bool yearOk = false, seasonOk = false;
        const int year = item.period.year.trimmed().toInt(&yearOk);
        const int season = item.period.season.trimmed().toInt(&seasonOk);
        return std::make_tuple(!yearOk, yearOk ? year : 0, !seasonOk, seasonOk ? season : 0);
    };
    std::stable_sort(periods_.begin(), periods_.end(),
                     [&key](const PeriodListItem& a, const PeriodListItem& b) { return key(a) < key(b); });
}

void VerificationController::verify(const std::optional<ReportPeriod>& period, Trigger trigger)
{
    try {
        advisoryBox_.setText(QString());
        if (!period) {
            ui_.message(ValidationTexts::choosePeriod());
            return;
        }
        doVerify(*period, trigger);
    } catch (const DataError& e) {
        ui_.message(e.message());
    }
}

void VerificationController::doVerify(const ReportPeriod& period, Trigger trigger)
{
    const QString& year = period.year;
    const QString& season = period.season;
    // The window's taxpayer must be the entry window's too: its figures shown under
    // another taxpayer's code would be saved (and exported) as that taxpayer's.
    if (entry_.taxpayerCode() != code_) {
        if (!entry_.selectTaxpayer(code_)) {
            ui_.message(taxpayerGoneMessage(code_));
            return;
        }
        if (entry_.taxpayerCode() != code_)
            return; // the user kept the unsaved edits of the other taxpayer
    }
    // Loading the stored period replaces the grid: edits not saved are asked about first.
    if (!entry_.confirmLeavingEdits())
        return;
    StoredReports reports(session_);
    ui_.message(reports.templateFileOfVersion(reports.savedVersionOf(code_, period)));
    // Label, template of the stored version, stored sheets, period boxes, drop-downs.
    // Without a template for the stored version nothing is verified: the rules of
    // whatever the grid held would be the wrong ones.
    if (!entry_.showStoredPeriod(code_, period))
        return;
    const StoredPeriodVerification result = verifyPeriodFigures(session_, code_, year, season, entry_.workbook());
    // Each refused value gets one line naming its cell, where a double-click finds it,
    // instead of bare message boxes of header id, row and column.
    QString forced = result.forcedText;
    for (const NonNumericValue& v : result.rejected)
        forced += QStringLiteral("\r\n") + nonNumericLine(v, code_, entry_.workbook());
    forcedBox_.setText(forced);
    if (result.passed)
        ui_.message(trigger == Trigger::Button ? ValidationTexts::forcedPassed() : ValidationTexts::verified());
    else
        ui_.message(ValidationTexts::inputWrong());
    advisoryBox_.setText(result.advisoryText);
}

QString VerificationController::messageFilePath() const
{
    return session_.dataFolderFile(code_ + QStringLiteral(".txt"));
}

void VerificationController::exportMessages()
{
    QByteArray bytes;
    QString error;
    if (!encodeGbk(verificationReport(forcedBox_.text(), advisoryBox_.text()), &bytes, &error)) {
        ui_.message(error);
        return;
    }
    // The code comes from the data file: it must not lead the file out of the folder.
    const QString badCode = codeFileNameProblem(code_);
    if (!badCode.isEmpty()) {
        ui_.message(QStringLiteral("无法写入校验信息文件：%1").arg(badCode));
        return;
    }
    const QString path = messageFilePath();
    QString why;
    if (!writeWholeFile(path, bytes, &why)) {
        ui_.message(QStringLiteral("无法写入校验信息文件“%1”：%2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    ui_.message(ValidationTexts::messagesExported() + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

bool VerificationController::showMessageCell(const QString& line)
{
    Workbook& wb = entry_.workbook();
    const std::optional<MessageCell> cell = messageLineCell(line, wb);
    if (!cell)
        return false;
    wb.setActiveSheet(cell->sheet);
    wb.setCurrentCell(cell->row, cell->column);
    return true;
}

} // namespace orlimet
