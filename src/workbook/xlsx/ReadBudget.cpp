#include "ReadBudget.h"

#include <algorithm>

namespace orlimet::xlsx {

qint64 ReadBudget::nextPartAllowance() const
{
    return std::max<qint64>(0, std::min(limits_.partBytes, limits_.inflatedBytes - inflated_));
}

bool ReadBudget::admitPart(const QString& partName, const QByteArray& xml, QString* why)
{
    // Part names compare without letter case; a part named twice (sixty tabs on one
    // sheet part) would be parsed again each time.
    const QString key = partName.toLower();
    if (parsed_.contains(key)) {
        *why = QStringLiteral("%1 被多处重复引用").arg(partName);
        return false;
    }
    parsed_.insert(key);
    inflated_ += xml.size();
    if (xml.size() > limits_.partBytes || inflated_ > limits_.inflatedBytes) {
        *why = QStringLiteral("%1 解压后过大（内容总量超过 %2 MB）").arg(partName).arg(limits_.inflatedBytes >> 20);
        return false;
    }
    const char* p = xml.constData();
    const qint64 items = std::count(p, p + xml.size(), '<') + std::count(p, p + xml.size(), '=');
    markup_ += items;
    if (markup_ > limits_.markupItems) {
        *why = QStringLiteral("%1 的元素过多（全部内容超过 %2 个标记）").arg(partName).arg(limits_.markupItems);
        return false;
    }
    return true;
}

bool ReadBudget::takeCell(QString* why)
{
    if (++cells_ <= limits_.cells)
        return true;
    if (why)
        *why = QStringLiteral("单元格过多（超过 %1 个）").arg(limits_.cells);
    return false;
}

bool ReadBudget::takeColumns(qint64 count, QString* why)
{
    columns_ += std::max<qint64>(0, count);
    if (columns_ <= limits_.columnSpans)
        return true;
    if (why)
        *why = QStringLiteral("列格式过多（<col> 元素共描述超过 %1 列）").arg(limits_.columnSpans);
    return false;
}

} // namespace orlimet::xlsx
