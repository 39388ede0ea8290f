#pragma once
// What the export and save-as windows tell the user, one function each.
#include <QString>
#include <QStringList>

namespace orlimet::ExportTexts {

inline QString exportCaption() { return QStringLiteral("导出Excle"); }
inline QString saveAsCaption() { return QStringLiteral("另存为EXCEL"); }
inline QString noFolder() { return QStringLiteral("请选择导出路径！"); }
inline QString notSaved() { return QStringLiteral("请保存后在导出"); }
// Without its taxpayer row the archive name's industry cannot be told.
inline QString noTaxpayerRecord(const QString& code)
{
    return QStringLiteral("当前用户没有纳税人“%1”的登记信息，无法确定行业代码").arg(code);
}
inline QString unsavedEdits() { return QStringLiteral("报表有未保存的修改，请先保存后再导出"); }
inline QString forcedFailed() { return QStringLiteral("该表格数据验证没通过"); }
// The refusal with the reasons below it; more lines than a box shows end in a count.
inline QString forcedFailedBecause(const QStringList& shown, int notShown)
{
    QString text = forcedFailed() + QStringLiteral("：\n") + shown.join(QLatin1Char('\n'));
    if (notShown > 0)
        text += QStringLiteral("\n……另有%1条，请单击“验证”查看全部校验信息").arg(notShown);
    return text;
}
// The archive's path follows on the next line.
inline QString exported() { return QStringLiteral("导出成功！"); }
inline QString dropDownsMissing() { return QStringLiteral("经营状况或者征收机构没有填写"); }
inline QString savedAs() { return QStringLiteral("另存成功"); }

} // namespace orlimet::ExportTexts
