#include "ExportNames.h"

#include "common/CodeFileName.h"
#include "common/FileNameChars.h"

#include <QDir>

namespace orlimet {

const std::vector<ExportSheet>& exportSheets()
{
    static const std::vector<ExportSheet> sheets = {
        {QStringLiteral("资产负债表"), QStringLiteral("ZCFZB")},
        {QStringLiteral("经营信息表"), QStringLiteral("JYXXB")},
        {QStringLiteral("利润表"), QStringLiteral("LRB")},
        {QStringLiteral("现金流量表"), QStringLiteral("XJLLB")},
    };
    return sheets;
}

QString exportVersionCode(const QString& versionLabel)
{
    if (versionLabel == QStringLiteral("2007年版"))
        return QStringLiteral("01");
    if (versionLabel == QStringLiteral("2005年版"))
        return QStringLiteral("02");
    if (versionLabel == QStringLiteral("2019年版"))
        return QStringLiteral("03");
    if (versionLabel == QStringLiteral("小企业会计准则"))
        return QStringLiteral("04");
    return versionLabel;
}

QString joinFolder(const QString& folder, const QString& name)
{
    const QChar sep = QDir::separator();
    // Qt's own dialogs answer with '/' on every platform.
    if (folder.endsWith(sep) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + sep + name;
}

QString fileNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("文件名为空");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("文件名“%1”不是文件").arg(name);
    for (const QChar c : name) {
        if (isForbiddenInFileName(c))
            return QStringLiteral("文件名“%1”含有不能用于文件名的字符“%2”")
                .arg(name, c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                              : QString(c));
    }
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return QStringLiteral("文件名“%1”以空格或句点结尾").arg(name);
    return QString();
}

DeliveryNames deliveryNames(const QString& folder, const QString& taxpayerCode, const QString& year,
                            const QString& seasonCode, const QString& versionLabel, const QString& industryCode)
{
    DeliveryNames n;
    n.folder = folder;
    n.codeProblem = codeFileNameProblem(taxpayerCode);
    n.baseName = taxpayerCode + QLatin1Char('_') + year + QLatin1Char('_') + seasonCode;
    const QString v = exportVersionCode(versionLabel);
    for (const ExportSheet& s : exportSheets())
        n.sheetFiles.push_back(n.baseName + QLatin1Char('_') + v + QLatin1Char('_') + s.code + QStringLiteral("_.xls"));
    n.archiveFile = n.baseName + QLatin1Char('_') + v + QStringLiteral("_new_") + industryCode + QStringLiteral(".zip");
    return n;
}

QString saveAsFileName(const QString& taxpayerCode, const QString& year, const QString& monthRange)
{
    return taxpayerCode + QLatin1Char('_') + year + QLatin1Char('_') + monthRange + QStringLiteral(".xls");
}

} // namespace orlimet
