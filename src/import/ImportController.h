#pragma once
// "导入Excel报表" up to the preview: the file to read, each template sheet's sheet of
// the file (by tab name, else the user's choice), and the plan of what would be written.
// Nothing here writes into the grid; ReportEntryController::applyImport does.
#include "ImportPlan.h"
#include "StatementFile.h"

#include <optional>

namespace orlimet {

class Settings;
class UiServices;
class Workbook;

class ImportController {
public:
    ImportController(UiServices& ui, const Workbook& workbook);


    // Asks for the file, reads it and matches its sheets; nullopt when the user cancels
    // or the file cannot be used (the user has been told why).
    std::optional<ImportPlan> prepare();
    // The same for a file already read.
    std::optional<ImportPlan> planFor(const StatementFile& file);

    // Where the file dialog starts (the folder chosen last) and is remembered; none: no memory.
    const Settings* settings = nullptr;

private:
    UiServices& ui_;
    const Workbook& workbook_;
};

// "已导入 N 个单元格".
QString importedStatusText(int cells);

} // namespace orlimet
