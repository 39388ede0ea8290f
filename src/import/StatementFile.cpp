#include "StatementFile.h"

#include "platform/IsolatedRun.h"
#include "workbook/NumberFormat.h"
#include "workbook/Sheet.h"
#include "workbook/Value.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/ReadBudget.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace orlimet {

namespace {

FileCell cellOfValue(const Value& v)
{
    FileCell c;
    switch (v.type()) {
    case Value::Type::Empty:
        break;
    case Value::Type::Number:
        c.kind = FileCell::Kind::Number;
        c.number = v.asNumber();
        break;
    case Value::Type::Text:
        if (!v.asText().trimmed().isEmpty()) {
            c.kind = FileCell::Kind::Text;
            c.text = v.asText();
        }
        break;
    case Value::Type::Boolean:
        c.kind = FileCell::Kind::Text;
        c.text = v.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case Value::Type::Error:
        c.kind = FileCell::Kind::Text;
        c.text = errorValueText(v.asError());
        break;
    }
    return c;
}

// A date or time format: a date is stored as a day number and must not pass for an amount.
bool isDateFormat(const QString& code)
{
    QString bare;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const int close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is a literal
        } else {
            bare += c.toLower();
        }
    }
    bare.remove(QStringLiteral("general"));
    for (const char letter : {'y', 'd', 'h', 's'})
        if (bare.contains(QLatin1Char(letter)))
            return true;
    return bare.contains(QLatin1Char('m')) && !bare.contains(QLatin1Char('0')) && !bare.contains(QLatin1Char('#'));
}

bool readXlsxFile(const QString& path, StatementFile* out, QString* error, const StatementLimits& limits)
{
    Workbook wb;
    xlsx::ReadLimits readLimits;
    readLimits.fileBytes = limits.fileBytes;
    // The results the file cached are what the user saw; computing them again here could
    // take minutes for a hostile file, or fail on functions this engine lacks.
    if (!readXlsxStoredValues(path, wb, error, readLimits))
        return false;
    const int n = std::min(wb.sheetCount(), limits.sheets);
    out->sheetsTruncated = wb.sheetCount() > limits.sheets;
    for (int s = 1; s <= n; ++s) {
        const Sheet& sheet = wb.sheet(s);
        FileTable t;
        t.name = sheet.name();
        for (const auto& [key, cell] : sheet.cells()) {
            const int r = keyRow(key), c = keyColumn(key);
            if (r > limits.rows || c > limits.columns) {
                t.truncated = true;
                continue;
            }
            FileCell fc = cellOfValue(cell.value);
            if (fc.isEmpty() && cell.hasFormula()) {
                fc.kind = FileCell::Kind::Text; // listed as not read, with the reason
                fc.text = formulaWithoutResultText();
            }
            if (fc.kind == FileCell::Kind::Number && isDateFormat(wb.styleOf(s, r, c).numberFormat)) {
                fc.kind = FileCell::Kind::Text;
                fc.text = formatValue(cell.value, wb.styleOf(s, r, c).numberFormat);
            }
            t.set(r, c, std::move(fc));
        }
        out->sheets.push_back(std::move(t));
    }
    return true;
}

// Per worksheet, in the file's order, the cached results of formula cells.
struct SheetFormulas {
    QString name; // BIFF8 only (BIFF5 names are in a code page)
    std::unordered_map<quint64, FileCell> cells;
};
using FormulaResults = std::vector<SheetFormulas>;

// One pass over the workbook stream before libfreexl opens the file, for two things.
// Sizes: libfreexl sets aside memory for every cell a sheet's DIMENSION record declares
// (16 bytes each, 65536 x 256 per sheet at most), and a pointer for every string the SST
// record announces, before reading a single cell: a few kilobytes of hostile file would
// take gigabytes. Formulas: libfreexl gives a formula cell as empty, while statements
// exported by accounting software often hold amounts as formulas; the FORMULA records
// carry the last computed result, which is what the user saw in the file.
void initGsf()
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { gsf_init(); });
}

bool scanXlsStream(const QString& path, const StatementLimits& limits, QString* error, FormulaResults* formulas)
{
    initGsf();
    const QString unreadable = QStringLiteral("不是可读的 .xls 工作簿（文件损坏、加密或格式不符）");
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!input) {
        if (err)
            g_error_free(err);
        *error = unreadable;
        return false;
    }
    GsfInfile* ole = gsf_infile_msole_new(input, &err);
    g_object_unref(input);
    if (!ole) {
        if (err)
            g_error_free(err);
        *error = unreadable;
        return false;
    }
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    const bool biff8 = stream != nullptr;
    if (!stream)
        stream = gsf_infile_child_by_name(ole, "Book");
    QByteArray bytes;
    bool ok = false;
    if (stream) {
        const gsf_off_t size = gsf_input_size(stream);
        if (size > 0 && size <= limits.fileBytes) {
            bytes.resize(qsizetype(size));
            ok = gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(bytes.data())) != nullptr;
        }
        g_object_unref(stream);
    }
    g_object_unref(ole);
    if (!ok) {
        *error = unreadable;
        return false;
    }
    auto u16 = [&bytes](qsizetype at) { return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    qint64 declaredCells = 0;
    std::unordered_map<qsizetype, int> worksheetAt; // BOF position -> worksheet index
    int sheet = -1;
    quint64 pendingString = 0; // a formula whose text result follows in a STRING record
    bool stringPending = false;
    auto keep = [&](quint16 row, quint16 col, FileCell cell) {
        if (sheet >= 0 && row < limits.rows && col < limits.columns && !cell.isEmpty())
            (*formulas)[size_t(sheet)].cells[cellKey(row + 1, col + 1)] = std::move(cell);
    };
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        const quint16 id = u16(at);
        const qsizetype length = u16(at + 2);
        const qsizetype body = at + 4;
        if (body + length > bytes.size())
            break;
        if (id == 0x0085 && length >= 6 && quint8(bytes[body + 5]) == 0) { // BOUNDSHEET of a worksheet
            worksheetAt[qsizetype(u32(body))] = int(formulas->size());
            SheetFormulas sheetFormulas;
            const qsizetype count = length >= 7 ? quint8(bytes[body + 6]) : 0;
            if (biff8 && length >= 8) { // ShortXLUnicodeString
                const bool wide = quint8(bytes[body + 7]) & 1;
                if (wide && 8 + 2 * count <= length)
                    for (qsizetype i = 0; i < count; ++i)
                        sheetFormulas.name += QChar(u16(body + 8 + 2 * i));
                else if (!wide && 8 + count <= length)
                    sheetFormulas.name = QString::fromLatin1(bytes.constData() + body + 8, count);
            }
            formulas->push_back(std::move(sheetFormulas));
        } else if (id == 0x0809 || id == 0x0409 || id == 0x0209 || id == 0x0009) { // BOF
            const auto it = worksheetAt.find(at);
            sheet = it == worksheetAt.end() ? -1 : it->second;
            stringPending = false;
        } else if (id == 0x0200 && length >= 14) { // DIMENSION, BIFF8: last row + 1 as 32 bits
            declaredCells += qint64(u32(body + 4)) * u16(body + 10);
        } else if (id == 0x0200 && length >= 10) { // BIFF3-5
            declaredCells += qint64(u16(body + 2)) * u16(body + 6);
        } else if (id == 0x00FC && length >= 8 && qint64(u32(body + 4)) > bytes.size() / 3) {
            *error = QStringLiteral("文件内容自相矛盾（声明的字符串数超过文件所能容纳的），未导入");
            return false;
        } else if (id == 0x0006 && length >= 14) { // FORMULA: row, column, format, result
            const quint16 row = u16(body), col = u16(body + 2);
            stringPending = false;
            FileCell cell;
            if (u16(body + 12) != 0xFFFF) {
                double d = 0;
                std::memcpy(&d, bytes.constData() + body + 6, sizeof d); // little-endian IEEE, as stored
                if (std::isfinite(d)) {
                    cell.kind = FileCell::Kind::Number;
                    cell.number = d;
                }
            } else if (quint8(bytes[body + 6]) == 0) {
                pendingString = cellKey(row, col);
                stringPending = true;
            } else if (quint8(bytes[body + 6]) == 1) {
                cell.kind = FileCell::Kind::Text;
                cell.text = quint8(bytes[body + 8]) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (quint8(bytes[body + 6]) == 2) {
                static const std::map<quint8, ErrorValue> codes = {
                    {0x00, ErrorValue::Null}, {0x07, ErrorValue::Div0}, {0x0F, ErrorValue::Value},
                    {0x17, ErrorValue::Ref},  {0x1D, ErrorValue::Name}, {0x24, ErrorValue::Num},
                    {0x2A, ErrorValue::NA}};
                const auto code = codes.find(quint8(bytes[body + 8]));
                cell.kind = FileCell::Kind::Text;
                cell.text = errorValueText(code == codes.end() ? ErrorValue::Value : code->second);
            }
            keep(row, col, std::move(cell));
        } else if (id == 0x0207 && stringPending && length >= 3) { // STRING: a formula's text result
            stringPending = false;
            // BIFF8 has a flags byte before the characters; BIFF5 has 8-bit characters only.
            const qsizetype count = u16(body);
            const qsizetype chars = body + (biff8 ? 3 : 2);
            const bool wide = biff8 && (quint8(bytes[body + 2]) & 1);
            FileCell cell;
            cell.kind = FileCell::Kind::Text;
            if (wide && chars + 2 * count <= body + length) {
                QString text(count, Qt::Uninitialized);
                for (qsizetype i = 0; i < count; ++i)
                    text[i] = QChar(u16(chars + 2 * i));
                cell.text = text;
            } else if (!wide && chars + count <= body + length) {
                cell.text = QString::fromLatin1(bytes.constData() + chars, count);
            }
            if (!cell.text.trimmed().isEmpty())
                keep(quint16(keyRow(pendingString)), quint16(keyColumn(pendingString)), std::move(cell));
        }
        at = body + length;
    }
    if (declaredCells > limits.declaredXlsCells) {
        *error = QStringLiteral("文件中的工作表范围过大（共 %1 个单元格），不像是一份报表，未导入").arg(declaredCells);
        return false;
    }
    return true;
}

bool readXlsFile(const QString& path, StatementFile* out, QString* error, const StatementLimits& limits)
{
    FormulaResults formulas;
    if (!scanXlsStream(path, limits, error, &formulas))
        return false;
    const QByteArray local = QFile::encodeName(path);
    const void* handle = nullptr;
    if (freexl_open(local.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("不是可读的 .xls 工作簿（文件损坏、加密或格式不符）");
        return false;
    }
    unsigned int password = FREEXL_BIFF_PLAIN;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle);
        *error = QStringLiteral("文件设有密码保护，请先在表格程序中取消密码再导入");
        return false;
    }
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        freexl_close(handle);
        *error = QStringLiteral("不是可读的 .xls 工作簿（文件损坏、加密或格式不符）");
        return false;
    }
    const unsigned int n = std::min(sheetCount, unsigned(limits.sheets));
    out->sheetsTruncated = sheetCount > n;
    for (unsigned short s = 0; s < n; ++s) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle, s, &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle, s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            freexl_close(handle);
            *error = QStringLiteral("工作表无法读取（第 %1 个）").arg(s + 1);
            return false;
        }
        FileTable t;
        t.name = QString::fromUtf8(name ? name : "");
        // The formula results of this sheet: by name, else by place when libfreexl
        // counts the same sheets as the scan (worksheets only).
        const std::unordered_map<quint64, FileCell>* results = nullptr;
        for (const SheetFormulas& f : formulas)
            if (!f.name.isEmpty() && f.name == t.name)
                results = &f.cells;
        if (!results && formulas.size() == sheetCount)
            results = &formulas[s].cells;
        const unsigned int readRows = std::min(rows, unsigned(limits.rows));
        const unsigned short readColumns = std::min<unsigned short>(columns, limits.columns);
        t.truncated = readRows < rows || readColumns < columns;
        for (unsigned int r = 0; r < readRows; ++r) {
            for (unsigned short c = 0; c < readColumns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    continue;
                FileCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = FileCell::Kind::Number;
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = FileCell::Kind::Number;
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value && *v.value.text_value) {
                        cell.kind = FileCell::Kind::Text;
                        cell.text = QString::fromUtf8(v.value.text_value);
                    }
                    break;
                default:
                    break;
                }
                if (cell.isEmpty() && results) {
                    const auto f = results->find(cellKey(int(r) + 1, int(c) + 1));
                    if (f != results->end())
                        cell = f->second;
                }
                if (!cell.isEmpty())
                    t.set(int(r) + 1, int(c) + 1, std::move(cell));
            }
        }
        out->sheets.push_back(std::move(t));
    }
    freexl_close(handle);
    return true;
}

// The child's answer: ok flag, error, then the sheets with their non-empty cells.
QByteArray serialize(bool ok, const StatementFile& f, const QString& error)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << ok << error << f.sheetsTruncated << quint32(f.sheets.size());
    for (const FileTable& t : f.sheets) {
        out << t.name << t.truncated << quint32(t.cells().size());
        for (const auto& [key, cell] : t.cells())
            out << key << quint8(cell.kind) << cell.number << cell.text;
    }
    return bytes;
}

bool deserialize(const QByteArray& bytes, StatementFile* f, QString* error)
{
    QDataStream in(bytes);
    bool ok = false;
    quint32 sheets = 0;
    in >> ok >> *error >> f->sheetsTruncated >> sheets;
    for (quint32 i = 0; i < sheets && in.status() == QDataStream::Ok; ++i) {
        FileTable t;
        quint32 cells = 0;
        in >> t.name >> t.truncated >> cells;
        for (quint32 c = 0; c < cells && in.status() == QDataStream::Ok; ++c) {
            quint64 key = 0;
            quint8 kind = 0;
            FileCell cell;
            in >> key >> kind >> cell.number >> cell.text;
            cell.kind = kind == quint8(FileCell::Kind::Number) ? FileCell::Kind::Number
                : kind == quint8(FileCell::Kind::Text)         ? FileCell::Kind::Text
                                                               : FileCell::Kind::Empty;
            t.set(keyRow(key), keyColumn(key), std::move(cell));
        }
        f->sheets.push_back(std::move(t));
    }
    return in.status() == QDataStream::Ok && in.atEnd() && ok;
}

// libfreexl 1.0.6 reads outside its buffers on some damaged files (a few changed bytes
// in a good file are enough to crash it), and a damaged file could make any reader loop:
// the .xls is read in isolation, which the import outlives whatever happens there.
bool readXlsIsolated(const QString& path, StatementFile* out, QString* error, const StatementLimits& limits)
{
    const QString damaged = QStringLiteral("文件已损坏，无法读取（读取 .xls 时出错）");
    initGsf(); // GLib's type system is set up here, never first in the child
    platform::IsolationLimits isolation;
    isolation.seconds = limits.xlsSeconds;
    const platform::IsolatedResult run = platform::runIsolated(
        [&] {
            StatementFile f;
            QString why;
            const bool ok = readXlsFile(path, &f, &why, limits);
            return serialize(ok, f, why);
        },
        isolation);
    switch (run.outcome) {
    case platform::IsolatedResult::Outcome::NotStarted:
        *error = QStringLiteral("无法读取文件：%1").arg(run.systemError);
        return false;
    case platform::IsolatedResult::Outcome::TimedOut:
        *error = QStringLiteral("读取文件超过 %1 秒仍未完成，文件可能已损坏，未导入").arg(limits.xlsSeconds);
        return false;
    case platform::IsolatedResult::Outcome::Failed:
        *error = damaged;
        return false;
    case platform::IsolatedResult::Outcome::Finished:
        break;
    }
    QString why;
    StatementFile f;
    if (run.output.isEmpty()) {
        *error = damaged;
        return false;
    }
    if (!deserialize(run.output, &f, &why)) {
        *error = why.isEmpty() ? damaged : why;
        return false;
    }
    f.path = out->path;
    *out = std::move(f);
    return true;
}

} // namespace

const FileCell& FileTable::at(int row, int col) const
{
    static const FileCell empty;
    const auto it = cells_.find(cellKey(row, col));
    return it == cells_.end() ? empty : it->second;
}

void FileTable::set(int row, int col, FileCell cell)
{
    if (cell.isEmpty())
        return;
    rowCount = std::max(rowCount, row);
    columnCount = std::max(columnCount, col);
    cells_[cellKey(row, col)] = std::move(cell);
}

QString FileTable::textAt(int row, int col) const
{
    const FileCell& c = at(row, col);
    switch (c.kind) {
    case FileCell::Kind::Number:
        return numberToText(c.number);
    case FileCell::Kind::Text:
        return c.text;
    case FileCell::Kind::Empty:
        break;
    }
    return QString();
}

bool readStatementFile(const QString& path, StatementFile* out, QString* error, const StatementLimits& limits)
{
    QString why;
    *out = StatementFile();
    out->path = path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    bool ok = false;
    if (!info.isFile() || !info.isReadable()) {
        why = QStringLiteral("文件不存在或无法打开：%1").arg(info.fileName());
    } else if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls")) {
        why = QStringLiteral("只能导入 .xlsx 或 .xls 格式的 Excel 文件");
    } else if (info.size() > limits.fileBytes) {
        why = QStringLiteral("文件太大（超过 %1 MB），不像是一份报表，未导入").arg(limits.fileBytes >> 20);
    } else {
        ok = suffix == QLatin1String("xlsx") ? readXlsxFile(path, out, &why, limits)
                                             : readXlsIsolated(path, out, &why, limits);
    }
    if (!ok) {
        *out = StatementFile();
        if (error)
            *error = why;
    }
    return ok;
}

FileTable tableOfSheet(const Sheet& sheet, int lastRow)
{
    FileTable t;
    t.name = sheet.name();
    for (const auto& [key, cell] : sheet.cells()) {
        const int r = keyRow(key), c = keyColumn(key);
        if (r > lastRow || sheet.hiddenRows.count(r) || sheet.hiddenColumns.count(c))
            continue;
        t.set(r, c, cellOfValue(cell.value));
    }
    return t;
}

} // namespace orlimet
