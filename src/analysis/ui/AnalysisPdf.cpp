#include "AnalysisPdf.h"

#include "AnalysisCharts.h"
#include "analysis/AnalysisText.h"
#include "analysis/AnalysisWorkbook.h"

#include "common/WholeFile.h"

#include <QBuffer>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdlib>

namespace orlimet::analysis {

namespace {

const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

void drawChart(QPainter& p, QChart* chart, const QRectF& target)
{
    QGraphicsScene scene;
    scene.addItem(chart); // the scene owns the chart from here
    // Lay the chart out at a screen-like size, then scale it onto the page.
    const QSizeF size(520, 320);
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&p, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

// The largest font (points) at which rows lines fit the height and the widest amount and
// period label fit a column of a panel that wide.
double fittingSize(QPainter& p, const AnalysisTable& t, int rows, double width, double height, double nameShare)
{
    const int columns = static_cast<int>(t.periods.size()) + 1;
    QFont font(kFontFamily);
    double size = 9;
    for (; size > 3; size -= 0.25) {
        font.setPointSizeF(size);
        const QFontMetricsF m(font, p.device());
        if (m.height() * 1.15 * rows > height)
            continue;
        double widest = m.horizontalAdvance(QStringLiteral("−999,999,999.99"));
        for (const ReportPeriod& period : t.periods)
            widest = std::max(widest, m.horizontalAdvance(periodLabel(period)));
        if (columns == 1 || widest * 1.1 <= width * (1 - nameShare) / (columns - 1))
            break;
    }
    return size;
}

void drawPanel(QPainter& p, const AnalysisTable& t, int firstRow, int endRow, const QRectF& area,
               const QFont& font, double nameShare)
{
    const int columns = static_cast<int>(t.periods.size()) + 1;
    const QFontMetricsF m(font, p.device());
    const double rowHeight = m.height() * 1.15;
    const double nameWidth = area.width() * nameShare;
    const double cellWidth = columns > 1 ? (area.width() - nameWidth) / (columns - 1) : 0;
    auto cellRect = [&](int row, int column) {
        const double x = column == 0 ? area.left() : area.left() + nameWidth + (column - 1) * cellWidth;
        return QRectF(x, area.top() + row * rowHeight, column == 0 ? nameWidth : cellWidth, rowHeight);
    };
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(cellRect(0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("项目"));
    for (int c = 1; c < columns; ++c)
        p.drawText(cellRect(0, c), Qt::AlignRight | Qt::AlignVCenter, periodLabel(t.periods[c - 1]));
    for (int r = firstRow; r < endRow; ++r) {
        const AnalysisRow& row = t.rows[r];
        const int line = r - firstRow + 1;
        p.setFont(row.heading ? bold : font);
        p.drawText(cellRect(line, 0), Qt::AlignLeft | Qt::AlignVCenter, row.name);
        if (row.heading)
            continue;
        for (int c = 1; c < columns; ++c) {
            const AnalysisCell& cell = row.cells[c - 1];
            const QRectF rect = cellRect(line, c);
            if (!cell.flag.isEmpty())
                p.fillRect(rect, QColor(0xFF, 0xC7, 0xCE));
            p.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, cellText(row, cell));
        }
    }
    p.setPen(QPen(Qt::gray, 0));
    p.drawLine(QPointF(area.left(), area.top() + rowHeight), QPointF(area.right(), area.top() + rowHeight));
    p.setPen(QPen(Qt::black, 0));
}

// The table in one panel, or in two side by side (the indicators beside the figures) when
// that gives the larger type: a long table of few periods would otherwise print tiny.
void drawTable(QPainter& p, const AnalysisTable& t, const QRectF& area)
{
    const int total = static_cast<int>(t.rows.size());
    const double gap = area.width() * 0.03;
    const double oneShare = t.periods.empty() ? 1.0 : 0.22;
    const double twoShare = t.periods.empty() ? 1.0 : 0.36;
    // Two panels split at a section heading near the middle.
    int split = total;
    for (int r = 0; r < total; ++r)
        if (t.rows[r].heading && (split == total || std::abs(r - total / 2) < std::abs(split - total / 2)))
            split = r;
    const int longest = std::max(split, total - split) + 1;
    const double halfWidth = (area.width() - gap) / 2;
    const double one = fittingSize(p, t, total + 1, area.width(), area.height(), oneShare);
    const double two = split > 0 && split < total
        ? fittingSize(p, t, longest, halfWidth, area.height(), twoShare)
        : 0;
    QFont font(kFontFamily);
    if (two > one) {
        font.setPointSizeF(two);
        drawPanel(p, t, 0, split, QRectF(area.left(), area.top(), halfWidth, area.height()), font, twoShare);
        drawPanel(p, t, split, total, QRectF(area.left() + halfWidth + gap, area.top(), halfWidth, area.height()),
                  font, twoShare);
    } else {
        font.setPointSizeF(one);
        drawPanel(p, t, 0, total, area, font, oneShare);
    }
}

} // namespace

bool writeAnalysisPdf(const TaxpayerAnalysis& a, const QStringList& trendRows, const QString& path, QString* error)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bytes);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("财务分析 ") + a.code);
        QPainter p;
        if (!p.begin(&pdf)) {
            *error = QStringLiteral("无法生成PDF");
            return false;
        }
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        QFont title(kFontFamily, 14);
        title.setBold(true);
        p.setFont(title);
        const double titleHeight = QFontMetricsF(title, &pdf).height();
        p.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("财务分析"));
        QFont header(kFontFamily, 9);
        p.setFont(header);
        const double headerHeight = QFontMetricsF(header, &pdf).height() * 1.3;
        p.drawText(QRectF(page.left(), page.top() + titleHeight, page.width(), headerHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("纳税人：%1 %2    期间：%3").arg(a.code, a.name, rangeLabel(a.table)));
        const double top = page.top() + titleHeight + headerHeight * 1.3;
        const double chartHeight = page.height() * 0.34;
        drawTable(p, a.table, QRectF(page.left(), top, page.width(), page.bottom() - chartHeight - top));
        const QRectF charts(page.left(), page.bottom() - chartHeight, page.width(), chartHeight);
        drawChart(p, makeTrendChart(a.table, trendRows),
                  QRectF(charts.left(), charts.top(), charts.width() / 2, charts.height()));
        drawChart(p, makeCompositionChart(a.table),
                  QRectF(charts.center().x(), charts.top(), charts.width() / 2, charts.height()));
        if (!p.end()) {
            *error = QStringLiteral("无法生成PDF");
            return false;
        }
    }
    // Written whole: a failed write leaves no half file behind.
    return writeWholeFile(path, bytes.data(), error);
}

} // namespace orlimet::analysis
