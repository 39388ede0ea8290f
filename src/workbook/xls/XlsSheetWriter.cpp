#include "XlsSheetWriter.h"

#include "XlsStrings.h"
#include "XlsStyleSheet.h"
#include "../CellAddress.h"
#include "../Sheet.h"
#include "../formula/Parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace orlimet::xls {

namespace {

constexpr int kRowsPerBlock = 32;      // Excel groups ROW records with their cells
constexpr int kMaxMergesPerRecord = 1026;

void cellHeader(Bytes& b, int row, int col, int xf)
{
    b.u16(quint32(row - 1));
    b.u16(quint32(col - 1));
    b.u16(quint32(xf));
}

class SheetWriter {
public:
    SheetWriter(const Sheet& sheet, const StyleSheet& styles, SharedStrings& strings,
                const SheetLookup& lookup, const SheetWriteOptions& options)
        : sheet_(sheet), styles_(styles), strings_(strings), lookup_(lookup), options_(options)
    {
    }

    SheetWriteResult run();

private:
    void globals();
    void protection();
    void columns();
    void dimensions();
    void cellTable();
    void rowRecord(int row);
    void cell(int row, int col, const Cell& c);
    void valueCell(int row, int col, int xf, const Value& v);
    bool formulaCell(int row, int col, int xf, const Cell& c, QString* why);
    void window();
    void merges();

    const Sheet& sheet_;
    const StyleSheet& styles_;
    SharedStrings& strings_;
    const SheetLookup& lookup_;
    const SheetWriteOptions& options_;
    RecordStream out_;
    SheetWriteResult result_;
    std::vector<quint64> keys_; // cells in row-major order
    int lastRow_ = 0, firstCol_ = 0, lastCol_ = 0, firstRow_ = 0;
};

void SheetWriter::globals()
{
    Bytes b;
    b.u16(0x0600); b.u16(0x0010); b.u16(0x0DBB); b.u16(0x07CC); b.u32(0); b.u32(0x06);
    out_.record(rec::Bof, b);
    const auto u16rec = [this](quint16 type, quint32 v) {
        Bytes r;
        r.u16(v);
        out_.record(type, r);
    };
    u16rec(rec::CalcMode, 1);     // automatic
    u16rec(rec::CalcCount, 100);
    u16rec(rec::RefMode, 1);      // A1
    u16rec(rec::Iteration, 0);
    Bytes delta;
    delta.f64(0.001);
    out_.record(rec::Delta, delta);
    u16rec(rec::SaveRecalc, 1);
    Bytes guts;
    guts.zeros(8);
    out_.record(rec::Guts, guts);
    Bytes rowHeight;
    rowHeight.u16(0);
    rowHeight.u16(quint32(std::clamp(qRound(sheet_.defaultRowHeight * 20), 2, 8192)));
    out_.record(rec::DefaultRowHeight, rowHeight);
    u16rec(rec::WsBool, 0x04C1);
}

void SheetWriter::protection()
{
    if (!options_.protection || !sheet_.isProtected)
        return;
    Bytes on;
    on.u16(1);
    out_.record(rec::Protect, on);
    out_.record(rec::ObjProtect, on);
    out_.record(rec::ScenProtect, on);
}

void SheetWriter::columns()
{
    Bytes def;
    def.u16(quint32(std::clamp(int(std::floor(sheet_.defaultColumnWidth)), 0, 255)));
    out_.record(rec::DefColWidth, def);

    std::set<int> described;
    for (const auto& [col, width] : sheet_.columnWidths)
        described.insert(col);
    for (int col : sheet_.hiddenColumns)
        described.insert(col);
    for (const auto& [col, style] : sheet_.columnStyles)
        described.insert(col);

    struct Info {
        int first, last;
        quint32 width, xf, flags;
    };
    std::vector<Info> infos;
    for (int col : described) {
        if (col < 1 || col > kXlsMaxColumns)
            continue;
        const auto styleIt = sheet_.columnStyles.find(col);
        const quint32 width = quint32(std::clamp(qRound(sheet_.columnWidth(col) * 256), 0, 65535));
        const quint32 xf = quint32(styles_.xfIndex(styleIt == sheet_.columnStyles.end() ? 0 : styleIt->second));
        const quint32 flags = (sheet_.hiddenColumns.count(col) ? 0x0001 : 0)
            | (sheet_.columnWidths.count(col) ? 0x0002 : 0);
        if (!infos.empty() && infos.back().last == col - 1 && infos.back().width == width
            && infos.back().xf == xf && infos.back().flags == flags) {
            infos.back().last = col;
            continue;
        }
        infos.push_back({col, col, width, xf, flags});
    }
    for (const Info& i : infos) {
        Bytes b;
        b.u16(quint32(i.first - 1));
        b.u16(quint32(i.last - 1));
        b.u16(i.width);
        b.u16(i.xf);
        b.u16(i.flags);
        b.u16(0);
        out_.record(rec::ColInfo, b);
    }
}

void SheetWriter::dimensions()
{
    Bytes b;
    if (keys_.empty()) {
        b.zeros(12);
    } else {
        b.u32(quint32(firstRow_ - 1));
        b.u32(quint32(lastRow_));
        b.u16(quint32(firstCol_ - 1));
        b.u16(quint32(lastCol_));
    }
    b.u16(0);
    out_.record(rec::Dimensions, b);
}

void SheetWriter::rowRecord(int row)
{
    // Columns used in this row: keys_ is sorted, so search its range.
    const auto lo = std::lower_bound(keys_.begin(), keys_.end(), cellKey(row, 0));
    const auto hi = std::lower_bound(keys_.begin(), keys_.end(), cellKey(row + 1, 0));
    const bool hidden = sheet_.hiddenRows.count(row) > 0;
    const bool customHeight = sheet_.rowHeights.count(row) > 0;
    Bytes b;
    b.u16(quint32(row - 1));
    b.u16(lo == hi ? 0 : quint32(keyColumn(*lo) - 1));
    b.u16(lo == hi ? 0 : quint32(keyColumn(*(hi - 1))));
    b.u16(quint32(std::clamp(qRound(sheet_.rowHeight(row) * 20), 2, 8192)));
    b.u16(0);
    b.u16(0);
    b.u32(0x0100 | (hidden ? 0x20 : 0) | (customHeight || hidden ? 0x40 : 0) | (15u << 16));
    out_.record(rec::Row, b);
}

void SheetWriter::cellTable()
{
    std::set<int> rows;
    for (quint64 k : keys_)
        rows.insert(keyRow(k));
    for (const auto& [row, height] : sheet_.rowHeights)
        if (row >= 1 && row <= kXlsMaxRows)
            rows.insert(row);
    for (int row : sheet_.hiddenRows)
        if (row >= 1 && row <= kXlsMaxRows)
            rows.insert(row);

    auto cellIt = keys_.begin();
    auto rowIt = rows.begin();
    while (rowIt != rows.end()) {
        const int blockEnd = ((*rowIt - 1) / kRowsPerBlock + 1) * kRowsPerBlock; // last row of the block
        for (; rowIt != rows.end() && *rowIt <= blockEnd; ++rowIt)
            rowRecord(*rowIt);
        for (; cellIt != keys_.end() && keyRow(*cellIt) <= blockEnd; ++cellIt) {
            const int row = keyRow(*cellIt), col = keyColumn(*cellIt);
            cell(row, col, *sheet_.cell(row, col));
        }
    }
}

void SheetWriter::valueCell(int row, int col, int xf, const Value& v)
{
    Bytes b;
    cellHeader(b, row, col, xf);
    switch (v.type()) {
    case Value::Type::Empty:
        out_.record(rec::Blank, b);
        return;
    case Value::Type::Number: {
        const double d = v.asNumber();
        quint32 rk;
        if (!std::isfinite(d)) {
            b.u8(biffErrorCode(ErrorValue::Num));
            b.u8(1);
            out_.record(rec::BoolErr, b);
        } else if (encodeRk(d, &rk)) {
            b.u32(rk);
            out_.record(rec::Rk, b);
        } else {
            b.f64(d);
            out_.record(rec::Number, b);
        }
        return;
    }
    case Value::Type::Text:
        b.u32(strings_.add(v.asText()));
        out_.record(rec::LabelSst, b);
        return;
    case Value::Type::Boolean:
        b.u8(v.asBoolean() ? 1 : 0);
        b.u8(0);
        out_.record(rec::BoolErr, b);
        return;
    case Value::Type::Error:
        b.u8(biffErrorCode(v.asError()));
        b.u8(1);
        out_.record(rec::BoolErr, b);
        return;
    }
}

bool SheetWriter::formulaCell(int row, int col, int xf, const Cell& c, QString* why)
{
    const auto tree = parseFormula(c.formula, why);
    if (!tree)
        return false;
    const CompiledFormula compiled = compileFormula(*tree, lookup_);
    if (!compiled.ok) {
        *why = compiled.problem;
        return false;
    }
    result_.crossSheet = result_.crossSheet || compiled.crossSheet;

    Bytes b;
    cellHeader(b, row, col, xf);
    const Value& v = c.value;
    const auto special = [&b](int type, int value) {
        b.u8(quint32(type));
        b.u8(0);
        b.u8(quint32(value));
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u16(0xFFFF);
    };
    bool stringFollows = false;
    switch (v.type()) {
    case Value::Type::Number:
        if (std::isfinite(v.asNumber()))
            b.f64(v.asNumber());
        else
            special(2, biffErrorCode(ErrorValue::Num));
        break;
    case Value::Type::Text:
        stringFollows = !v.asText().isEmpty();
        special(stringFollows ? 0 : 3, 0);
        break;
    case Value::Type::Boolean:
        special(1, v.asBoolean() ? 1 : 0);
        break;
    case Value::Type::Error:
        special(2, biffErrorCode(v.asError()));
        break;
    case Value::Type::Empty:
        special(3, 0); // empty text
        break;
    }
    b.u16(0);  // no flags: the cached result is current
    b.u32(0);
    b.u16(quint32(compiled.tokens.size()));
    b.raw(compiled.tokens);
    out_.record(rec::Formula, b);
    if (stringFollows)
        writeStringRecord(out_, v.asText());
    return true;
}

void SheetWriter::cell(int row, int col, const Cell& c)
{
    const int xf = styles_.xfIndex(c.style);
    if (c.hasFormula() && options_.formulas) {
        QString why;
        if (formulaCell(row, col, xf, c, &why))
            return;
        result_.lostFormulas.emplace_back(cellKey(row, col), why);
    }
    valueCell(row, col, xf, c.value);
}

void SheetWriter::window()
{
    quint32 flags = 0x0004 | 0x0010 | 0x0020 | 0x0080; // headers, zeros, default header colour, outline symbols
    if (sheet_.showGridLines)
        flags |= 0x0002;
    if (options_.selected)
        flags |= 0x0200 | 0x0400;
    const int zoom = std::clamp(sheet_.zoomPercent, 10, 400);
    Bytes b;
    b.u16(flags);
    b.u16(0);
    b.u16(0);
    b.u16(64);
    b.u16(0);
    b.u16(0);
    b.u16(zoom == 100 ? 0 : quint32(zoom));
    b.u32(0);
    out_.record(rec::Window2, b);
    if (zoom != 100) {
        Bytes scl;
        scl.u16(quint32(zoom));
        scl.u16(100);
        out_.record(rec::Scl, scl);
    }
    const int row = std::clamp(sheet_.currentRow, 1, kXlsMaxRows) - 1;
    const int col = std::clamp(sheet_.currentColumn, 1, kXlsMaxColumns) - 1;
    Bytes sel;
    sel.u8(3);
    sel.u16(quint32(row));
    sel.u16(quint32(col));
    sel.u16(0);
    sel.u16(1);
    sel.u16(quint32(row));
    sel.u16(quint32(row));
    sel.u8(quint32(col));
    sel.u8(quint32(col));
    out_.record(rec::Selection, sel);
}

void SheetWriter::merges()
{
    std::vector<CellRange> ranges;
    for (const CellRange& r : sheet_.merges)
        if (r.top >= 1 && r.left >= 1 && r.bottom <= kXlsMaxRows && r.right <= kXlsMaxColumns
            && r.top <= r.bottom && r.left <= r.right)
            ranges.push_back(r);
    for (size_t at = 0; at < ranges.size(); at += kMaxMergesPerRecord) {
        const size_t n = std::min(ranges.size() - at, size_t(kMaxMergesPerRecord));
        Bytes b;
        b.u16(quint32(n));
        for (size_t i = at; i < at + n; ++i) {
            b.u16(quint32(ranges[i].top - 1));
            b.u16(quint32(ranges[i].bottom - 1));
            b.u16(quint32(ranges[i].left - 1));
            b.u16(quint32(ranges[i].right - 1));
        }
        out_.record(rec::Mergedcells, b);
    }
}

SheetWriteResult SheetWriter::run()
{
    keys_.reserve(sheet_.cells().size());
    for (const auto& [key, c] : sheet_.cells()) {
        const int row = keyRow(key), col = keyColumn(key);
        // A cell that never held anything or any format leaves no trace in the file.
        if (c.value.isEmpty() && !c.hasFormula() && c.style == 0)
            continue;
        if (row < 1 || row > kXlsMaxRows || col < 1 || col > kXlsMaxColumns) {
            // Only a format is lost when an empty cell is left out; content may not be.
            if (c.value.isEmpty() && !c.hasFormula())
                continue;
            result_.error = QStringLiteral("工作表“%1”有超出 .xls 格式范围（65536 行、256 列）的单元格")
                                .arg(sheet_.name());
            return std::move(result_);
        }
        keys_.push_back(key);
    }
    std::sort(keys_.begin(), keys_.end());
    for (quint64 k : keys_) {
        const int row = keyRow(k), col = keyColumn(k);
        if (firstRow_ == 0)
            firstRow_ = row;
        lastRow_ = row;
        firstCol_ = firstCol_ == 0 ? col : std::min(firstCol_, col);
        lastCol_ = std::max(lastCol_, col);
    }

    globals();
    protection();
    columns();
    dimensions();
    cellTable();
    window();
    merges();
    out_.record(rec::Eof, QByteArray());
    result_.records = out_.data();
    return std::move(result_);
}

} // namespace

bool encodeRk(double d, quint32* rk)
{
    if (d == std::floor(d) && d >= -536870912.0 && d < 536870912.0) {
        *rk = (quint32(qint32(d)) << 2) | 0x2;
        return true;
    }
    const double scaled = d * 100;
    if (scaled == std::floor(scaled) && scaled >= -536870912.0 && scaled < 536870912.0
        && double(qint32(scaled)) / 100 == d) {
        *rk = (quint32(qint32(scaled)) << 2) | 0x3;
        return true;
    }
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        *rk = quint32(bits >> 32);
        return true;
    }
    return false;
}

SheetWriteResult writeSheet(const Sheet& sheet, const StyleSheet& styles, SharedStrings& strings,
                            const SheetLookup& sheetIndex, const SheetWriteOptions& options)
{
    return SheetWriter(sheet, styles, strings, sheetIndex, options).run();
}

} // namespace orlimet::xls
