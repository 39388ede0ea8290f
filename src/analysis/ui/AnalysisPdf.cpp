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

// The table at a readable size (9 pt): the names' column as wide as its longest name,
// each period's column as wide as its widest figure, so a value stands beside its label.
// What does not fit goes on further pages (rows down, periods across), each with the
// heading row again.
class TablePages {
public:
    TablePages(QPainter& p, QPdfWriter& pdf, const AnalysisTable& t) : p_(p), pdf_(pdf), t_(t)
    {
        font_ = QFont(kFontFamily);
        font_.setPointSizeF(kTablePoints);
        bold_ = font_;
        bold_.setBold(true);
        const QFontMetricsF m(font_, &pdf_);
        const QFontMetricsF mb(bold_, &pdf_);
        rowHeight_ = m.height() * 1.3;
        gap_ = m.horizontalAdvance(QStringLiteral("中中"));
        nameWidth_ = mb.horizontalAdvance(QStringLiteral("项目"));
        for (const AnalysisRow& row : t_.rows)
            nameWidth_ = std::max(nameWidth_, (row.heading ? mb : m).horizontalAdvance(row.name));
        nameWidth_ += gap_;
        cellWidth_ = m.horizontalAdvance(QStringLiteral("−999,999,999.99"));
        for (const ReportPeriod& period : t_.periods)
            cellWidth_ = std::max(cellWidth_, mb.horizontalAdvance(periodLabel(period)));
        cellWidth_ += gap_;
    }

    // Draws the table from the top of first (the rest of the first page), continuing on
    // new pages of full; returns the bottom of what was drawn on the last page.
    double draw(const QRectF& first, const QRectF& full)
    {
        const int periods = static_cast<int>(t_.periods.size());
        const int perPage = std::max(1, int((full.width() - nameWidth_) / cellWidth_));
        QRectF area = first;
        double bottom = area.top();
        for (int from = 0; from < std::max(periods, 1); from += perPage) {
            const int to = std::min(periods, from + perPage);
            int row = 0;
            const int rows = static_cast<int>(t_.rows.size());
            do {
                if (area.height() < rowHeight_ * 2) {
                    pdf_.newPage();
                    area = full;
                }
                const int fit = std::max(1, int(area.height() / rowHeight_) - 1);
                const int end = std::min(rows, row + fit);
                bottom = drawPart(area, from, to, row, end);
                row = end;
                area = QRectF(full.left(), bottom, full.width(), full.bottom() - bottom);
                if (row < rows)
                    area.setHeight(0); // the next part starts a page
            } while (row < rows);
            if (to < periods)
                area.setHeight(0);
        }
        return bottom;
    }

private:
    static constexpr double kTablePoints = 9;

    double drawPart(const QRectF& area, int fromPeriod, int toPeriod, int fromRow, int toRow)
    {
        auto cellRect = [&](int line, int column) {
            const double x = column < 0 ? area.left() : area.left() + nameWidth_ + column * cellWidth_;
            return QRectF(x, area.top() + line * rowHeight_, column < 0 ? nameWidth_ : cellWidth_ - gap_ / 2,
                          rowHeight_);
        };
        p_.setPen(Qt::black);
        p_.setFont(bold_);
        p_.drawText(cellRect(0, -1), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("项目"));
        for (int c = fromPeriod; c < toPeriod; ++c)
            p_.drawText(cellRect(0, c - fromPeriod), Qt::AlignRight | Qt::AlignVCenter, periodLabel(t_.periods[c]));
        for (int r = fromRow; r < toRow; ++r) {
            const AnalysisRow& row = t_.rows[r];
            const int line = r - fromRow + 1;
            p_.setFont(row.heading ? bold_ : font_);
            p_.drawText(cellRect(line, -1), Qt::AlignLeft | Qt::AlignVCenter, row.name);
            if (row.heading)
                continue;
            for (int c = fromPeriod; c < toPeriod; ++c) {
                const AnalysisCell& cell = row.cells[c];
                const QRectF rect = cellRect(line, c - fromPeriod);
                if (!cell.flag.isEmpty())
                    p_.fillRect(rect, QColor(0xFF, 0xC7, 0xCE));
                p_.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, cellText(row, cell));
            }
        }
        const double right = area.left() + nameWidth_ + (toPeriod - fromPeriod) * cellWidth_;
        p_.setPen(QPen(Qt::gray, 0));
        p_.drawLine(QPointF(area.left(), area.top() + rowHeight_), QPointF(right, area.top() + rowHeight_));
        return area.top() + (toRow - fromRow + 1) * rowHeight_;
    }

    QPainter& p_;
    QPdfWriter& pdf_;
    const AnalysisTable& t_;
    QFont font_, bold_;
    double rowHeight_ = 0, gap_ = 0, nameWidth_ = 0, cellWidth_ = 0;
};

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
        const double bottom = TablePages(p, pdf, a.table).draw(QRectF(page.left(), top, page.width(), page.bottom() - top), page);
        // The two charts below the table when there is room, else on a page of their own.
        const double chartHeight = page.height() * 0.4;
        double chartTop = bottom + headerHeight;
        if (page.bottom() - chartTop < chartHeight) {
            pdf.newPage();
            chartTop = page.top();
        }
        const QRectF charts(page.left(), chartTop, page.width(), chartHeight);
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
