#include "ImportController.h"

#include "LabelNormalizer.h"
#include "ImportTotals.h"
#include "StatementMatcher.h"

#include "common/UiServices.h"
#include "data/Settings.h"
#include "workbook/Workbook.h"

#include <QFileInfo>
#include "import/ImportTexts.h"

namespace orlimet {

ImportController::ImportController(UiServices& ui, const Workbook& workbook) : ui_(ui), workbook_(workbook) {}

QString importedStatusText(int cells)
{
    return QStringLiteral("已导入 %1 个单元格").arg(cells);
}

std::optional<ImportPlan> ImportController::prepare()
{
    if (workbook_.sheetCount() == 0) {
        ui_.warning(QStringLiteral("还没有载入报表，请先选择纳税人和报表所属期"), ImportTexts::caption());
        return std::nullopt;
    }
    const QString path = ui_.openFile(ImportTexts::caption(), settings ? settings->lastFolder() : QString(),
                                      QStringLiteral("Excel 文件 (*.xlsx *.xls);;所有文件 (*)"));
    if (path.isEmpty())
        return std::nullopt;
    if (settings)
        settings->setLastFolder(QFileInfo(path).absolutePath());
    StatementFile file;
    QString error;
    if (!readStatementFile(path, &file, &error)) {
        ui_.warning(QStringLiteral("无法导入此文件：%1").arg(error), ImportTexts::caption());
        return std::nullopt;
    }
    return planFor(file);
}

std::optional<ImportPlan> ImportController::planFor(const StatementFile& file)
{
    ImportPlan plan;
    plan.filePath = file.path;
    if (file.sheetsTruncated)
        plan.notes << QStringLiteral("文件中的工作表超过 %1 个，只读取了前 %1 个").arg(StatementLimits().sheets);

    // Sheets of the file that look like statements; each goes to one template sheet.
    std::vector<int> candidates;
    for (int i = 0; i < int(file.sheets.size()); ++i)
        if (hasAmountColumns(file.sheets[size_t(i)]))
            candidates.push_back(i);
    if (candidates.empty()) {
        ui_.warning(QStringLiteral("文件中没有找到可导入的报表：没有一个工作表带有“期末余额”“本期金额”等金额列的标题。"),
                    ImportTexts::caption());
        return std::nullopt;
    }
    std::vector<bool> used(file.sheets.size(), false);
    auto findByName = [&](const QString& name, bool loose) -> int {
        const QString key = loose ? looseLabel(name) : normalizeLabel(name);
        for (int i : candidates)
            if (!used[size_t(i)]
                && (loose ? looseLabel(file.sheets[size_t(i)].name) : normalizeLabel(file.sheets[size_t(i)].name)) == key)
                return i;
        return -1;
    };

    const int n = workbook_.sheetCount();
    std::vector<bool> importable(size_t(n) + 1, false);
    std::vector<int> chosen(size_t(n) + 1, -1);
    // Tab names first, over all sheets, so that a choice offered later leaves out the
    // sheets that already found their own.
    for (int s = 1; s <= n; ++s) {
        importable[size_t(s)] = hasImportableAmounts(workbook_, s);
        if (!importable[size_t(s)])
            continue;
        int f = findByName(workbook_.sheet(s).name(), false);
        if (f < 0)
            f = findByName(workbook_.sheet(s).name(), true);
        if (f >= 0) {
            chosen[size_t(s)] = f;
            used[size_t(f)] = true;
        }
    }
    for (int s = 1; s <= n; ++s) {
        const QString name = workbook_.sheet(s).name();
        SheetImportPlan skipped;
        skipped.templateSheet = name;
        if (!importable[size_t(s)]) {
            skipped.notes << QStringLiteral("本表没有可导入的金额列，未导入");
            plan.sheets.push_back(skipped);
            continue;
        }
        if (chosen[size_t(s)] < 0) {
            std::vector<int> offered;
            QStringList items;
            for (int i : candidates)
                if (!used[size_t(i)]) {
                    offered.push_back(i);
                    items << file.sheets[size_t(i)].name;
                }
            if (offered.empty()) {
                skipped.notes << QStringLiteral("文件中没有对应的工作表，未导入");
                plan.sheets.push_back(skipped);
                continue;
            }
            items << ImportTexts::skipItem();
            const int pick = ui_.chooseItem(
                ImportTexts::caption(), QStringLiteral("文件中没有名为“%1”的工作表。请选择要导入到“%1”的工作表：").arg(name), items);
            if (pick < 0 || pick > int(offered.size()))
                return std::nullopt; // the whole import is cancelled
            if (pick == int(offered.size())) {
                skipped.notes << QStringLiteral("选择了不导入此表");
                plan.sheets.push_back(skipped);
                continue;
            }
            chosen[size_t(s)] = offered[size_t(pick)];
            used[size_t(offered[size_t(pick)])] = true;
        }
        plan.sheets.push_back(matchSheet(workbook_, s, file.sheets[size_t(chosen[size_t(s)])]));
    }
    for (int i : candidates)
        if (!used[size_t(i)])
            plan.notes << QStringLiteral("文件中的工作表“%1”没有导入").arg(file.sheets[size_t(i)].name);
    compareImportTotals(workbook_, plan);
    return plan;
}

} // namespace orlimet
