#include "PrintHeader.h"

namespace orlimet {

QString PrintHeader::taxpayerText() const
{
    return QStringLiteral("纳税人名称：%1    纳税人编码：%2").arg(taxpayerName, taxpayerCode);
}

QString PrintHeader::periodText() const
{
    return QStringLiteral("报表所属期：%1年 %2月").arg(year, period);
}

QString PrintHeader::pageText(int page, int pages)
{
    return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages);
}

} // namespace orlimet
