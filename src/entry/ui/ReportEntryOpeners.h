#pragma once
// What the report entry window's command buttons open or run. Whoever makes the window
// (the shell) hands these in; each window holds its own copy, so the entry window needs
// to know none of the windows it opens.
#include <functional>

class QWidget;

namespace orlimet {

class ReportEntryContext;

struct ReportEntryOpeners {
    // Makes the window a button shows, parented and placed; nullptr: nothing to show.
    using Opener = std::function<QWidget*(ReportEntryContext&)>;
    // Runs a command that shows no window of its own.
    using Command = std::function<void(ReportEntryContext&)>;

    Opener import;       // Cmd_Import "导入Excel报表"
    Opener verification; // cmd_yanzheng "验证"
    Opener saveAs;       // save_as "另存为"
    Opener excelExport;  // cmd_export "导出"
    Opener batch;        // Cmd_Batch "批量校验与导出"
    Opener analysis;     // cmd_analysis "财务分析"
    Command preview;     // cmd_preview "打印预览"
    Command print;       // cmd_print "打印"
    Command exportPdf;   // cmd_pdf "导出PDF"
};

} // namespace orlimet
