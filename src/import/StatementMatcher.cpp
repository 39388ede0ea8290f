#include "StatementMatcher.h"

#include "AmountText.h"
#include "ImportTargets.h"
#include "LabelNormalizer.h"
#include "StatementLayout.h"

#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"

#include <QHash>
#include <QSet>

#include <map>

namespace orlimet {

namespace {

struct TemplateLine {
    const LayoutRow* row = nullptr;
    QString normal, loose;
    bool input = false; // has cells to write
    bool total = false; // amounts by formula only
};

struct FileRow {
    const LayoutRow* row = nullptr;
    QString normal, loose;
};

std::vector<TemplateLine> templateLines(const Workbook& wb, int sheet, const SheetLayout& layout,
                                        const ImportTargets& targets)
{
    std::vector<TemplateLine> lines;
    const Sheet& s = wb.sheet(sheet);
    for (const LayoutRow& r : layout.rows) {
        if (r.label.isEmpty())
            continue;
        TemplateLine line;
        line.row = &r;
        for (const AmountColumn& a : layout.blocks[r.block].amounts) {
            if (targets.accepts(r.row, a.column))
                line.input = true;
            else if (const Cell* c = s.cell(r.row, a.column); c && c->hasFormula())
                line.total = true;
        }
        line.total = line.total && !line.input;
        if (!line.input && !line.total)
            continue; // a section or note row
        line.normal = normalizeLabel(r.label);
        line.loose = looseLabel(r.label);
        lines.push_back(line);
    }
    return lines;
}

// Labels that name the same item: equal, or equal without remarks in parentheses, or
// one holding the other ("预付款项" / "预付款项(预付账款)" is covered by the second).
bool labelsAgree(const TemplateLine& t, const FileRow& f)
{
    if (t.normal.isEmpty() || f.normal.isEmpty())
        return false;
    if (t.normal == f.normal)
        return true;
    if (t.loose.isEmpty() || f.loose.isEmpty())
        return false;
    return t.loose == f.loose || t.normal.contains(f.loose) || f.normal.contains(t.loose);
}

// For each amount column of the template block, the file column with the same heading,
// else one of the same kind; 0 when none.
std::vector<int> mapColumns(const LayoutBlock& t, const LayoutBlock& f)
{
    std::vector<int> to(t.amounts.size(), 0);
    std::vector<bool> used(f.amounts.size(), false);
    for (size_t i = 0; i < t.amounts.size(); ++i)
        for (size_t j = 0; j < f.amounts.size(); ++j)
            if (!used[j] && normalizeLabel(t.amounts[i].heading) == normalizeLabel(f.amounts[j].heading)) {
                to[i] = f.amounts[j].column;
                used[j] = true;
                break;
            }
    for (size_t i = 0; i < t.amounts.size(); ++i) {
        if (to[i])
            continue;
        for (size_t j = 0; j < f.amounts.size(); ++j)
            if (!used[j] && t.amounts[i].kind == f.amounts[j].kind) {
                to[i] = f.amounts[j].column;
                used[j] = true;
                break;
            }
    }
    return to;
}

} // namespace

bool hasAmountColumns(const FileTable& table)
{
    return !analyseLayout(table).blocks.empty();
}

bool hasImportableAmounts(const Workbook& workbook, int sheet)
{
    if (!workbook.isValidSheet(sheet))
        return false;
    const FileTable table = tableOfSheet(workbook.sheet(sheet), kPreviousPeriodModeRow - 1);
    const SheetLayout layout = analyseLayout(table);
    const ImportTargets targets(workbook, sheet);
    for (const TemplateLine& l : templateLines(workbook, sheet, layout, targets))
        if (l.input)
            return true;
    return false;
}

SheetImportPlan matchSheet(const Workbook& workbook, int sheet, const FileTable& file)
{
    SheetImportPlan plan;
    plan.templateSheet = workbook.sheet(sheet).name();
    plan.fileSheet = file.name;
    if (file.truncated)
        plan.notes << QStringLiteral("文件中的“%1”超出 %2 行或 %3 列，只读取了前面部分")
                          .arg(file.name)
                          .arg(StatementLimits().rows)
                          .arg(StatementLimits().columns);

    const FileTable templateTable = tableOfSheet(workbook.sheet(sheet), kPreviousPeriodModeRow - 1);
    const SheetLayout tLayout = analyseLayout(templateTable);
    const ImportTargets targets(workbook, sheet);
    const std::vector<TemplateLine> tLines = templateLines(workbook, sheet, tLayout, targets);

    const SheetLayout fLayout = analyseLayout(file);
    if (fLayout.blocks.empty()) {
        plan.notes << QStringLiteral("文件的“%1”中没有找到期末余额、本期金额等金额列的标题，未导入").arg(file.name);
    }
    std::vector<FileRow> fRows;
    fRows.reserve(fLayout.rows.size());
    for (const LayoutRow& r : fLayout.rows)
        fRows.push_back({&r, normalizeLabel(r.label), looseLabel(r.label)});

    std::vector<int> tMatch(tLines.size(), -1);
    std::vector<int> fMatch(fRows.size(), -1);
    auto pair = [&](size_t t, size_t f) {
        tMatch[t] = int(f);
        fMatch[f] = int(t);
    };

    // Line numbers, when the file's numbering is the template's: most pairs with a
    // label on both sides must name the same item, else the file numbers its own way.
    if (fLayout.hasLineNumbers()) {
        QHash<QString, std::vector<size_t>> byNumber;
        for (size_t f = 0; f < fRows.size(); ++f)
            if (!fRows[f].row->lineNumber.isEmpty())
                byNumber[fRows[f].row->lineNumber].push_back(f);
        std::vector<std::pair<size_t, size_t>> pairs;
        QSet<size_t> taken;
        int labelled = 0, agreeing = 0;
        for (size_t t = 0; t < tLines.size(); ++t) {
            const auto it = byNumber.constFind(tLines[t].row->lineNumber);
            if (tLines[t].row->lineNumber.isEmpty() || it == byNumber.constEnd())
                continue;
            for (size_t f : *it) {
                if (taken.contains(f))
                    continue;
                taken.insert(f);
                pairs.emplace_back(t, f);
                if (!fRows[f].normal.isEmpty()) {
                    ++labelled;
                    agreeing += labelsAgree(tLines[t], fRows[f]) ? 1 : 0;
                }
                break;
            }
        }
        if (!pairs.empty() && agreeing * 2 >= labelled) {
            plan.byLineNumber = true;
            for (const auto& [t, f] : pairs)
                pair(t, f);
        } else if (!pairs.empty()) {
            plan.notes << QStringLiteral("文件中的行次与本表不一致，已按项目名称匹配");
        }
    }

    // Labels: the lines to fill first (a total and an item may share a label), the exact
    // form before the form without remarks.
    for (const bool inputRound : {true, false}) {
        for (const bool loose : {false, true}) {
            QHash<QString, std::vector<size_t>> byLabel;
            for (size_t f = 0; f < fRows.size(); ++f) {
                const QString& key = loose ? fRows[f].loose : fRows[f].normal;
                if (fMatch[f] < 0 && !key.isEmpty())
                    byLabel[key].push_back(f);
            }
            for (size_t t = 0; t < tLines.size(); ++t) {
                if (tMatch[t] >= 0 || tLines[t].input != inputRound)
                    continue;
                const QString& key = loose ? tLines[t].loose : tLines[t].normal;
                const auto it = byLabel.find(key);
                if (key.isEmpty() || it == byLabel.end())
                    continue;
                for (size_t f : *it)
                    if (fMatch[f] < 0) {
                        pair(t, f);
                        break;
                    }
            }
        }
    }

    std::map<std::pair<int, int>, std::vector<int>> columnMaps;
    QSet<QString> missingHeadings;
    auto columnsFor = [&](int tBlock, int fBlock) -> const std::vector<int>& {
        auto it = columnMaps.find({tBlock, fBlock});
        if (it == columnMaps.end()) {
            const LayoutBlock& tb = tLayout.blocks[tBlock];
            it = columnMaps.emplace(std::make_pair(tBlock, fBlock), mapColumns(tb, fLayout.blocks[fBlock])).first;
            for (size_t i = 0; i < tb.amounts.size(); ++i)
                if (!it->second[i] && !missingHeadings.contains(tb.amounts[i].heading)) {
                    missingHeadings.insert(tb.amounts[i].heading);
                    plan.notes << QStringLiteral("文件中没有与“%1”对应的列").arg(tb.amounts[i].heading);
                }
        }
        return it->second;
    };

    auto readCell = [&](int row, int column) {
        const FileCell& cell = file.at(row, column);
        AmountReading reading;
        if (cell.kind == FileCell::Kind::Number) {
            reading.kind = AmountReading::Kind::Number;
            reading.value = cell.number;
        } else if (cell.kind == FileCell::Kind::Text) {
            reading = readAmountText(cell.text);
        }
        return reading;
    };

    for (size_t t = 0; t < tLines.size(); ++t) {
        const TemplateLine& tl = tLines[t];
        if (tl.total && tMatch[t] >= 0) {
            // The file's own total, to be compared with the grid's after the import.
            const LayoutRow& tr = *tl.row;
            const LayoutRow& fr = *fRows[size_t(tMatch[t])].row;
            const LayoutBlock& tb = tLayout.blocks[tr.block];
            const std::vector<int>& cols = columnsFor(tr.block, fr.block);
            MatchedLine total{tr.lineNumber, tr.label, tr.row, fr.row, fr.label, {}};
            for (size_t i = 0; i < tb.amounts.size(); ++i) {
                const Cell* c = workbook.sheet(sheet).cell(tr.row, tb.amounts[i].column);
                if (!cols[i] || !c || !c->hasFormula())
                    continue;
                const AmountReading reading = readCell(fr.row, cols[i]);
                if (reading.kind == AmountReading::Kind::Number)
                    total.cells.push_back({tr.row, tb.amounts[i].column, reading.value, tb.amounts[i].heading, cols[i]});
            }
            if (!total.cells.empty())
                plan.totals.push_back(std::move(total));
        }
        if (!tl.input)
            continue;
        const LayoutRow& tr = *tl.row;
        if (tMatch[t] < 0) {
            plan.leftEmpty.push_back({tr.lineNumber, tr.label, tr.row, QStringLiteral("文件中没有此项目")});
            continue;
        }
        const LayoutRow& fr = *fRows[size_t(tMatch[t])].row;
        const LayoutBlock& tb = tLayout.blocks[tr.block];
        const std::vector<int>& cols = columnsFor(tr.block, fr.block);
        MatchedLine line{tr.lineNumber, tr.label, tr.row, fr.row, fr.label, {}};
        bool unread = false;
        for (size_t i = 0; i < tb.amounts.size(); ++i) {
            const int tCol = tb.amounts[i].column;
            if (!cols[i] || !targets.accepts(tr.row, tCol))
                continue;
            const FileCell& cell = file.at(fr.row, cols[i]);
            const AmountReading reading = readCell(fr.row, cols[i]);
            if (reading.kind == AmountReading::Kind::Number) {
                line.cells.push_back({tr.row, tCol, reading.value, tb.amounts[i].heading, cols[i]});
            } else if (reading.kind == AmountReading::Kind::Unreadable) {
                unread = true;
                plan.unread.push_back(
                    {fr.row, cols[i], cell.text, tr.lineNumber, tr.label, tb.amounts[i].heading});
            }
        }
        if (line.cells.empty())
            plan.leftEmpty.push_back({tr.lineNumber, tr.label, tr.row,
                                      unread ? QStringLiteral("文件中的数值无法识别")
                                             : QStringLiteral("文件中此项目没有数值")});
        else
            plan.matched.push_back(std::move(line));
    }

    for (size_t f = 0; f < fRows.size(); ++f) {
        const LayoutRow& fr = *fRows[f].row;
        if (!fr.hasAmounts || (fMatch[f] >= 0 && tLines[size_t(fMatch[f])].input))
            continue;
        UnusedRow unused{fr.row, fr.lineNumber, fr.label,
                         fMatch[f] >= 0 ? QStringLiteral("本表中为合计行，由公式计算")
                                        : QStringLiteral("本表中没有此项目"),
                         {}, fMatch[f] < 0};
        for (const AmountColumn& a : fLayout.blocks[fr.block].amounts) {
            const AmountReading reading = readCell(fr.row, a.column);
            if (reading.kind == AmountReading::Kind::Number)
                unused.amounts.push_back({a.heading, a.column, reading.value});
        }
        plan.unused.push_back(std::move(unused));
    }
    return plan;
}

} // namespace orlimet
