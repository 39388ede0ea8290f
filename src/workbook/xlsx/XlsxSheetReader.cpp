#include "XlsxSheetReader.h"

#include <algorithm>

#include "../Sheet.h"
#include "../CellAddress.h"
#include "FormulaShift.h"
#include "ReadBudget.h"
#include "XmlUtil.h"

#include <QDateTime>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace orlimet::xlsx {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
// Excel's own limits: 255 characters, 409 points.
constexpr double kLargestWidth = 255;
constexpr double kLargestHeight = 409;

// "AB12" without allocation; false when malformed or off the sheet.
bool parseRef(const char* s, int* row, int* col)
{
    int c = 0, r = 0, letters = 0, digits = 0;
    if (*s == '$')
        ++s;
    for (; (*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z'); ++s) {
        if (++letters > 3)
            return false;
        c = c * 26 + ((*s & ~0x20) - 'A' + 1);
    }
    if (*s == '$')
        ++s;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (++digits > 7)
            return false;
        r = r * 10 + (*s - '0');
    }
    if (*s || c < 1 || c > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *col = c;
    return true;
}

bool parseNumber(const char* s, double* out)
{
    while (*s == ' ')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && end[-1] == ' ')
        --end;
    if (*s == '+')
        ++s;
    auto res = std::from_chars(s, end, *out);
    return res.ec == std::errc() && res.ptr == end;
}

// A shared-string index: decimal digits only, nothing else ("abc" is no index 0).
bool parseIndex(const char* s, size_t* out)
{
    while (*s == ' ')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && end[-1] == ' ')
        --end;
    auto res = std::from_chars(s, end, *out);
    return s != end && res.ec == std::errc() && res.ptr == end;
}

// Widths and heights as stored, or the fallback when they are no size at all; a size
// past what any sheet shows would overflow the integer units of other formats.
double sizeAttr(const pugi::xml_attribute& a, double fallback, double largest)
{
    const double v = a.as_double(fallback);
    return std::isfinite(v) && v >= 0 ? std::min(v, largest) : fallback;
}

// Text of an <si> or <is> element: plain <t>, or the <t> of each run; phonetic runs skipped.
QString richText(const pugi::xml_node& n)
{
    QString s;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (isNamed(c, "t"))
            s += decodeEscapes(c.child_value());
        else if (isNamed(c, "r"))
            s += decodeEscapes(child(c, "t").child_value());
    }
    return s;
}

double dateSerial(const QString& iso)
{
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(iso, Qt::ISODate);
        if (!d.isValid())
            return 0;
        dt = QDateTime(d, QTime(0, 0));
    }
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return static_cast<double>(epoch.msecsTo(QDateTime(dt.date(), dt.time()))) / 86400000.0;
}

std::vector<CellRange> parseSqref(const QString& sqref)
{
    std::vector<CellRange> out;
    for (const QString& part : sqref.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        CellRange r;
        if (parseRangeReference(part, &r.top, &r.left, &r.bottom, &r.right))
            out.push_back(r);
    }
    return out;
}

void addListValidation(Sheet& sheet, const QString& sqref, QString formula)
{
    ListValidation v;
    v.ranges = parseSqref(sqref);
    if (v.ranges.empty())
        return;
    formula = formula.trimmed();
    if (formula.startsWith(QLatin1Char('=')))
        formula.remove(0, 1);
    if (formula.size() >= 2 && formula.startsWith(QLatin1Char('"')) && formula.endsWith(QLatin1Char('"'))) {
        const QString inner = formula.mid(1, formula.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        v.items = inner.split(QLatin1Char(','));
    } else {
        v.sourceFormula = formula;
    }
    sheet.validations.push_back(v);
}

struct SharedFormula {
    int row = 0, col = 0;
    QString formula;
};

} // namespace

bool readSharedStrings(const QByteArray& xml, std::vector<QString>* out)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), kParseOptions))
        return false;
    pugi::xml_node sst = child(doc, "sst");
    if (!sst)
        return false;
    forEachChild(sst, "si", [&](const pugi::xml_node& si) { out->push_back(richText(si)); });
    return true;
}

bool readWorksheet(const QByteArray& xml, Sheet& sheet, const SheetReadContext& ctx, QString* error)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), kParseOptions);
    pugi::xml_node root = child(doc, "worksheet");
    if (!parsed || !root) {
        if (error)
            *error = parsed ? QStringLiteral("不是工作表") : QString::fromUtf8(parsed.description());
        return false;
    }
    // A cell without a style index has the file's first cell format.
    auto style = [&](const pugi::xml_node& n, const char* name) { return ctx.styleIndex(attr(n, name).as_int(0)); };

    if (pugi::xml_node fmt = child(root, "sheetFormatPr")) {
        sheet.defaultRowHeight = sizeAttr(attr(fmt, "defaultRowHeight"), sheet.defaultRowHeight, kLargestHeight);
        // defaultColWidth counts the cell padding (5 px of 7 px characters); the model's
        // default width does not.
        if (pugi::xml_attribute w = attr(fmt, "defaultColWidth"))
            sheet.defaultColumnWidth = std::max(0.0, sizeAttr(w, sheet.defaultColumnWidth + 5.0 / 7, kLargestWidth) - 5.0 / 7);
        else if (pugi::xml_attribute b = attr(fmt, "baseColWidth"))
            sheet.defaultColumnWidth = sizeAttr(b, 8, kLargestWidth) + 0.43;
    }

    if (pugi::xml_node view = child(child(root, "sheetViews"), "sheetView")) {
        if (pugi::xml_attribute z = attr(view, "zoomScale")) {
            const int zoom = z.as_int(100);
            sheet.zoomPercent = zoom >= 10 && zoom <= 400 ? zoom : 100;
        }
        sheet.showGridLines = boolAttr(view, "showGridLines", true);
        // Only a frozen pane counts rows in ySplit; a plain split measures twips and
        // scrolls both parts, so it keeps nothing in view.
        if (pugi::xml_node pane = child(view, "pane")) {
            const char* state = attr(pane, "state").value();
            const double rows = attr(pane, "ySplit").as_double(0);
            if ((std::strcmp(state, "frozen") == 0 || std::strcmp(state, "frozenSplit") == 0)
                && std::isfinite(rows) && rows >= 1)
                sheet.frozenRows = static_cast<int>(std::min<double>(rows, kMaxRows));
        }
        for (pugi::xml_node sel = view.first_child(); sel; sel = sel.next_sibling()) {
            int r = 0, c = 0;
            if (isNamed(sel, "selection") && parseRef(attr(sel, "activeCell").value(), &r, &c)) {
                sheet.currentRow = r;
                sheet.currentColumn = c;
                break;
            }
        }
    }

    QString overBudget;
    forEachChild(child(root, "cols"), "col", [&](const pugi::xml_node& n) {
        const int first = std::max(1, attr(n, "min").as_int(1));
        const int last = std::min(kMaxColumns, attr(n, "max").as_int(first));
        if (!overBudget.isEmpty() || (ctx.budget && !ctx.budget->takeColumns(qint64(last) - first + 1, &overBudget)))
            return;
        const pugi::xml_attribute width = attr(n, "width");
        const bool hidden = boolAttr(n, "hidden", false);
        const int colStyle = attr(n, "style") ? style(n, "style") : 0;
        for (int c = first; c <= last; ++c) {
            if (width)
                sheet.columnWidths[c] = sizeAttr(width, sheet.defaultColumnWidth, kLargestWidth);
            if (hidden)
                sheet.hiddenColumns.insert(c);
            if (colStyle != 0)
                sheet.columnStyles[c] = colStyle;
        }
    });

    if (!overBudget.isEmpty()) {
        if (error)
            *error = overBudget;
        return false;
    }

    std::map<int, SharedFormula> shared;
    int rowNumber = 0;
    for (pugi::xml_node rowNode = child(child(root, "sheetData"), "row"); rowNode; rowNode = rowNode.next_sibling()) {
        if (!isNamed(rowNode, "row"))
            continue;
        const int r = attr(rowNode, "r").as_int(rowNumber + 1);
        if (r < 1 || r > kMaxRows)
            continue; // off the sheet: ignored, as spreadsheet programs do
        rowNumber = r;
        if (pugi::xml_attribute ht = attr(rowNode, "ht")) {
            const double h = sizeAttr(ht, sheet.defaultRowHeight, kLargestHeight);
            if (boolAttr(rowNode, "customHeight", false) || std::abs(h - sheet.defaultRowHeight) > 0.01)
                sheet.rowHeights[r] = h;
        }
        if (boolAttr(rowNode, "hidden", false))
            sheet.hiddenRows.insert(r);

        int colNumber = 0;
        for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
            if (!isNamed(c, "c"))
                continue;
            // Every cell element counts, also those dropped below as off the sheet.
            if (ctx.budget && !ctx.budget->takeCell(error))
                return false;
            int row = r, col = colNumber + 1;
            if (pugi::xml_attribute ref = attr(c, "r")) {
                if (!parseRef(ref.value(), &row, &col))
                    continue;
            }
            if (col > kMaxColumns)
                continue;
            colNumber = col;
            Cell& cell = sheet.cellAt(row, col);
            cell.style = style(c, "s");

            const char* type = attr(c, "t").value();
            pugi::xml_node v = child(c, "v");
            const char* raw = v.child_value();
            if (std::strcmp(type, "s") == 0) {
                size_t idx = 0;
                const size_t count = ctx.sharedStrings ? ctx.sharedStrings->size() : 0;
                if (v && parseIndex(raw, &idx) && idx < count) {
                    cell.value = Value::text((*ctx.sharedStrings)[idx]);
                } else if (v) {
                    // A reference that points nowhere would silently read as an empty cell.
                    if (error)
                        *error = count == 0 ? QStringLiteral("单元格 %1 引用共享字符串“%2”，但文件没有共享字符串")
                                                  .arg(cellName(row, col), decodeEscapes(raw).left(20))
                                            : QStringLiteral("单元格 %1 引用的共享字符串“%2”不存在（共 %3 个）")
                                                  .arg(cellName(row, col), decodeEscapes(raw).left(20))
                                                  .arg(count);
                    return false;
                }
            } else if (std::strcmp(type, "inlineStr") == 0) {
                if (pugi::xml_node is = child(c, "is"))
                    cell.value = Value::text(richText(is));
                else if (v)
                    cell.value = Value::text(decodeEscapes(raw));
            } else if (std::strcmp(type, "str") == 0) {
                if (v)
                    cell.value = Value::text(decodeEscapes(raw));
            } else if (std::strcmp(type, "b") == 0) {
                if (v)
                    cell.value = Value::boolean(std::strcmp(raw, "1") == 0 || std::strcmp(raw, "true") == 0);
            } else if (std::strcmp(type, "e") == 0) {
                ErrorValue e;
                if (v)
                    cell.value = errorValueFromText(QString::fromUtf8(raw), &e) ? Value::error(e) : Value::error(ErrorValue::Value);
            } else if (std::strcmp(type, "d") == 0) {
                if (v)
                    cell.value = Value::number(dateSerial(QString::fromUtf8(raw)));
            } else if (v && *raw) {
                double d = 0;
                if (parseNumber(raw, &d))
                    cell.value = Value::number(d);
            }

            if (pugi::xml_node f = child(c, "f")) {
                const std::string ft = attr(f, "t").value();
                QString formula = QString::fromUtf8(f.child_value());
                if (formula.startsWith(QLatin1Char('=')))
                    formula.remove(0, 1);
                if (ft == "shared") {
                    const int si = attr(f, "si").as_int(-1);
                    if (!formula.isEmpty()) {
                        shared[si] = {row, col, formula};
                    } else {
                        auto it = shared.find(si);
                        if (it != shared.end())
                            formula = shiftFormulaReferences(it->second.formula, row - it->second.row, col - it->second.col);
                    }
                }
                if (ft != "dataTable")
                    cell.formula = formula;
            }
        }
    }

    forEachChild(child(root, "mergeCells"), "mergeCell", [&](const pugi::xml_node& n) {
        CellRange m;
        if (parseRangeReference(text(attr(n, "ref").value()), &m.top, &m.left, &m.bottom, &m.right)
            && !(m.top == m.bottom && m.left == m.right))
            sheet.merges.push_back(m);
    });

    if (pugi::xml_node prot = child(root, "sheetProtection"))
        sheet.isProtected = boolAttr(prot, "sheet", false);
    if (pugi::xml_node setup = child(root, "pageSetup"))
        sheet.landscape = std::strcmp(attr(setup, "orientation").value(), "landscape") == 0;

    forEachChild(child(root, "dataValidations"), "dataValidation", [&](const pugi::xml_node& n) {
        if (QLatin1String(attr(n, "type").value()) == QLatin1String("list"))
            addListValidation(sheet, text(attr(n, "sqref").value()), text(child(n, "formula1").child_value()));
    });
    // Newer writers put lists that name another sheet into an extension block.
    forEachChild(child(root, "extLst"), "ext", [&](const pugi::xml_node& ext) {
        forEachChild(child(ext, "dataValidations"), "dataValidation", [&](const pugi::xml_node& n) {
            if (QLatin1String(attr(n, "type").value()) != QLatin1String("list"))
                return;
            const QString formula = text(child(child(n, "formula1"), "f").child_value());
            addListValidation(sheet, text(child(n, "sqref").child_value()), formula);
        });
    });
    return true;
}

} // namespace orlimet::xlsx
