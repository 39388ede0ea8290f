#pragma once
// What printing tells the user: the captions of the two print commands (shared by the
// buttons that run them and the dialogs named after them), the scope question, the
// PDF filter and the refusal when there is nothing to print.
#include <QString>

namespace orlimet::PrintTexts {

inline QString print() { return QStringLiteral("打印"); }
inline QString preview() { return QStringLiteral("打印预览"); }
inline QString pdf() { return QStringLiteral("导出PDF"); }
inline QString scopeLabel() { return QStringLiteral("请选择要输出的报表："); }
inline QString pdfFilter() { return QStringLiteral("PDF 文件 (*.pdf)"); }
inline QString nothingToPrint() { return QStringLiteral("没有可以打印的报表"); }

} // namespace orlimet::PrintTexts
