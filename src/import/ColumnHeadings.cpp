#include "ColumnHeadings.h"

#include "LabelNormalizer.h"

#include <QHash>

namespace orlimet {

namespace {

const QHash<QString, AmountKind>& headings()
{
    static const QHash<QString, AmountKind> table = [] {
        QHash<QString, AmountKind> t;
        auto add = [&t](AmountKind kind, std::initializer_list<const char*> words) {
            for (const char* w : words)
                t.insert(normalizeLabel(QString::fromUtf8(w)), kind);
        };
        add(AmountKind::Closing, {"期末余额", "期末数", "期末金额", "期末", "期末账面余额", "本期期末余额",
                                  "期末余额(本期)", "本年年末余额", "年末余额", "年末数", "期末值"});
        add(AmountKind::Opening, {"年初余额", "年初数", "年初金额", "年初", "期初余额", "期初数", "期初金额",
                                  "期初", "上年年末余额", "上年末余额", "上年年末数", "年初值"});
        add(AmountKind::Current, {"本期金额", "本年累计数", "本期数", "本年累计", "本年累计金额", "本年金额",
                                  "本年数", "本期发生额", "本期累计数", "本期累计", "本期累计金额", "本年累计发生额",
                                  "累计数", "累计金额", "金额", "本期"});
        add(AmountKind::Previous, {"上期金额", "上年同期数", "上年同期", "上年同期金额", "上年同期累计数",
                                   "上年同期累计", "上年金额", "上年数", "上期数", "上期", "上年累计数",
                                   "上年同期发生额", "上期发生额"});
        add(AmountKind::Month, {"本月数", "本月金额", "本月", "本月发生额"});
        return t;
    }();
    return table;
}

} // namespace

AmountKind amountKindOf(const QString& heading)
{
    const QString exact = normalizeLabel(heading);
    if (exact.isEmpty())
        return AmountKind::None;
    auto it = headings().constFind(exact);
    if (it != headings().constEnd())
        return *it;
    // "期末余额（元）", "本期金额(本年累计)": the words before the remark.
    const QString loose = looseLabel(heading);
    it = headings().constFind(loose);
    return it == headings().constEnd() ? AmountKind::None : *it;
}

bool isLineNumberHeading(const QString& heading)
{
    const QString h = normalizeLabel(heading);
    return h == QStringLiteral("行次") || h == QStringLiteral("行号") || h == QStringLiteral("栏次")
        || h == QStringLiteral("行") || h == QStringLiteral("序号");
}

} // namespace orlimet
