#pragma once
// The shell's installers: each plugs the windows of one folder into the main window's
// menu items and the report entry window's buttons. installWindows runs them all.
namespace orlimet {

class AppController;

// The report entry window as main_form, with its print commands; its selection sum
// goes to the status bar.
void installReportEntry(AppController& app);
// "报表版本设置".
void installVersionWindow(AppController& app);
// "查看历史报表" and "管理历史数据".
void installHistoryViewer(AppController& app);
void installHistoryManagement(AppController& app);
// "数据备份" and "数据恢复".
void installBackupRestore(AppController& app);
// The report entry window's "验证", "导出", "另存为" and "导入Excel报表".
void installVerificationWindow(AppController& app);
void installExcelExportWindow(AppController& app);
void installSaveAsWindow(AppController& app);
void installImportWindow(AppController& app);
// "批量校验与导出" and "财务分析", from the menu and from the report entry window.
void installBatchWindow(AppController& app);
void installAnalysisWindow(AppController& app);
// The help menu's items and the F1 key of every window.
void installHelp(AppController& app);

} // namespace orlimet
