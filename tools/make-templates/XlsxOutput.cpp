#include "XlsxOutput.h"

#include "SourceParser.h"

#include <xlsxwriter.h>

#include <map>
#include <tuple>

namespace orlimet::templates {

namespace {

constexpr const char* kFont = "宋体";
constexpr lxw_color_t kBlueFill = 0x9BC2E6;    // required basic information
constexpr lxw_color_t kHeaderFill = 0xD9E1F2;
constexpr lxw_color_t kFormulaFill = 0xF2F2F2; // computed, not typed

// One libxlsxwriter format per distinct look, shared by all sheets of a file.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* of(const OutCell& c)
    {
        const auto key = std::make_tuple(static_cast<int>(c.role), c.textFormat, c.integer, c.blue);
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        lxw_format* f = make(c);
        cache_.emplace(key, f);
        return f;
    }

private:
    lxw_format* make(const OutCell& c)
    {
        lxw_format* f = workbook_add_format(wb_);
        format_set_font_name(f, kFont);
        format_set_font_size(f, 11);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        const auto bordered = [f] { format_set_border(f, LXW_BORDER_THIN); };
        const auto amount = [f, &c] {
            format_set_num_format(f, c.textFormat ? "@" : c.integer ? "0" : "#,##0.00");
        };
        switch (c.role) {
        case Role::Title:
            format_set_bold(f);
            format_set_font_size(f, 16);
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case Role::FormNo:
            format_set_font_size(f, 10);
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case Role::Unit:
            format_set_font_size(f, 10);
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case Role::Header:
            bordered();
            format_set_bold(f);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_text_wrap(f);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kHeaderFill);
            break;
        case Role::Section:
        case Role::GrandLabel:
            bordered();
            format_set_bold(f);
            break;
        case Role::Label:
            bordered();
            format_set_indent(f, 1);
            break;
        case Role::SubLabel:
            bordered();
            format_set_indent(f, 2);
            break;
        case Role::TotalLabel:
            bordered();
            format_set_bold(f);
            format_set_indent(f, 1);
            break;
        case Role::Line:
            bordered();
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case Role::Hint:
            // The body's size and colour: smaller grey text was hard to read on the grid.
            bordered();
            format_set_text_wrap(f);
            break;
        case Role::Input:
            bordered();
            amount();
            format_set_unlocked(f);
            if (c.blue) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, kBlueFill);
            }
            break;
        case Role::Formula:
        case Role::TotalFormula:
            bordered();
            amount();
            if (c.role == Role::TotalFormula)
                format_set_bold(f);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kFormulaFill);
            break;
        case Role::Blank:
            bordered();
            break;
        case Role::Note:
            format_set_font_size(f, 10);
            format_set_text_wrap(f);
            format_set_align(f, LXW_ALIGN_LEFT);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case Role::Control:
            break;
        }
        return f;
    }

    lxw_workbook* wb_;
    std::map<std::tuple<int, bool, bool, bool>, lxw_format*> cache_;
};

const OutMerge* mergeCovering(const OutSheet& s, int row, int col)
{
    for (const auto& m : s.merges)
        if (row >= m.top && row <= m.bottom && col >= m.left && col <= m.right)
            return &m;
    return nullptr;
}

void check(lxw_error e, const std::string& what)
{
    if (e != LXW_NO_ERROR)
        throw SourceError(what + ": " + lxw_strerror(e));
}

void writeSheet(lxw_workbook* wb, Formats& formats, const OutSheet& s)
{
    lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.c_str());
    if (!ws)
        throw SourceError("cannot add sheet " + s.name);
    for (const auto& [col, width] : s.widths)
        worksheet_set_column(ws, col - 1, col - 1, width, nullptr);
    for (const auto& [row, height] : s.heights)
        worksheet_set_row(ws, row - 1, height, nullptr);
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    for (int row : s.hiddenRows)
        worksheet_set_row_opt(ws, row - 1, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    for (int col : s.hiddenColumns)
        worksheet_set_column_opt(ws, col - 1, col - 1, LXW_DEF_COL_WIDTH, nullptr, &hidden);

    for (const auto& [key, c] : s.cells) {
        const int row = key.first - 1, col = key.second - 1;
        const std::string at = s.name + "!" + columnLetters(key.second) + std::to_string(key.first);
        const OutMerge* m = mergeCovering(s, key.first, key.second);
        lxw_format* f = formats.of(c);
        if (m) {
            if (m->top == key.first && m->left == key.second)
                check(worksheet_merge_range(ws, row, col, m->bottom - 1, m->right - 1, c.text.c_str(), f), at);
            continue;
        }
        if (!c.formula.empty())
            check(worksheet_write_formula(ws, row, col, c.formula.c_str(), f), at);
        else if (c.hasNumber)
            check(worksheet_write_number(ws, row, col, c.number, f), at);
        else if (!c.text.empty())
            check(worksheet_write_string(ws, row, col, c.text.c_str(), f), at);
        else
            check(worksheet_write_blank(ws, row, col, f), at);
    }

    if (s.frozenRows > 0)
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(s.frozenRows), 0);
    worksheet_set_paper(ws, 9); // A4
    if (s.landscape)
        worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 1); // each report prints on one page
    worksheet_print_area(ws, 0, 0, s.printLastRow - 1, s.printLastColumn - 1);
    // No password: the protection keeps users off labels and formulas, it is no secret.
    worksheet_protect(ws, nullptr, nullptr);
}

} // namespace

void writeXlsx(const OutBook& book, const std::string& path)
{
    lxw_workbook* wb = workbook_new(path.c_str());
    if (!wb)
        throw SourceError(path + ": cannot be created");
    Formats formats(wb);
    try {
        for (const OutSheet& s : book.sheets)
            writeSheet(wb, formats, s);
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    check(workbook_close(wb), path);
}

} // namespace orlimet::templates
