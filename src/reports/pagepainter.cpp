#include "reports/pagepainter.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double kRuleWidth = 10;  // half a point

void setStyle(QPainter& painter, const TextStyle& style)
{
    painter.setFont(reportFont(style, painter.device()->logicalDpiY()));
}

// One line of a cell: line breaks become blanks and a text wider than the cell ends in "…".
// Placed by its own measure and drawn at a point, which spares the text layout a rectangle costs.
void drawCell(QPainter& painter, const QFontMetricsF& metrics, const QRectF& cell, const TableColumn& column, const QString& text)
{
    if (text.isEmpty() || cell.width() <= 2 * reportpage::kCellPaddingX)
        return;
    const QRectF inner = cell.adjusted(reportpage::kCellPaddingX, 0, -reportpage::kCellPaddingX, 0);
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = metrics.elidedText(line, Qt::ElideRight, inner.width());
    const double spare = inner.width() - metrics.horizontalAdvance(shown);
    const double x = inner.left()
        + (column.align == TextAlign::Centre      ? spare / 2
               : column.align == TextAlign::Right ? spare
                                                  : 0.0);
    const double baseline = inner.top() + (inner.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline), shown);
}

void drawRow(QPainter& painter, const QFontMetricsF& metrics, const ReportLayout::Table& table, double top,
             const QStringList& cells, const QColor& shade)
{
    double x = table.left;
    for (int c = 0; c < table.columns.size(); ++c) {
        const TableColumn& column = table.columns[c];
        const QRectF cell(x, top, column.widthTwips, table.rowHeight);
        if (shade.isValid())
            painter.fillRect(cell, shade);
        drawCell(painter, metrics, cell, column, c < cells.size() ? cells[c] : QString());
        x += column.widthTwips;
    }
}

QColor shadeOf(const ReportLayout::Table& table, int row)
{
    QColor shade;
    for (const ReportLayout::ShadeRun& run : table.shades) {
        if (run.firstRow > row)
            break;
        shade = run.shade;
    }
    return shade;
}

// The rows of one table on one page, ruled as a grid.
void drawRows(QPainter& painter, const ReportLayout& layout, const ReportLayout::PlacedRows& placed)
{
    const ReportLayout::Table& table = layout.tables[placed.table];
    setStyle(painter, table.style);
    const QFontMetricsF metrics(painter.font(), painter.device());
    double top = placed.top;
    if (placed.withHeader) {
        drawRow(painter, metrics, table, top, table.header, table.headerShade);
        top += table.rowHeight;
    }
    for (int r = 0; r < placed.count; ++r)
        drawRow(painter, metrics, table, top + r * table.rowHeight, table.rows[placed.first + r],
                shadeOf(table, placed.first + r));

    const int lines = placed.count + (placed.withHeader ? 1 : 0);
    double width = 0;
    for (const TableColumn& column : table.columns)
        width += column.widthTwips;
    const double bottom = placed.top + lines * table.rowHeight;
    painter.setPen(QPen(Qt::black, kRuleWidth));
    for (int line = 0; line <= lines; ++line) {
        const double y = placed.top + line * table.rowHeight;
        painter.drawLine(QPointF(table.left, y), QPointF(table.left + width, y));
    }
    double x = table.left;
    painter.drawLine(QPointF(x, placed.top), QPointF(x, bottom));
    for (const TableColumn& column : table.columns) {
        x += column.widthTwips;
        painter.drawLine(QPointF(x, placed.top), QPointF(x, bottom));
    }
}

// Text on one line between the side margins, its top at `top`.
void drawStampLine(QPainter& painter, const QSize& paper, double top, TextAlign align, const QString& text)
{
    const double width = paper.width() - 2 * reportpage::kSideMargin;
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QRectF(reportpage::kSideMargin, top, width, metrics.height()),
                     reportpage::paragraphFlags(align) & ~Qt::TextWordWrap, text);
}

void drawStamp(QPainter& painter, const ReportLayout& layout, const PageStamp& stamp, int pageIndex)
{
    const QSize paper = reportpage::paperTwips(layout.orientation);
    painter.setPen(Qt::black);
    setStyle(painter, TextStyle{.pointSize = 12});
    drawStampLine(painter, paper, 400, TextAlign::Centre, stamp.customerName);
    setStyle(painter, TextStyle{.pointSize = 15, .bold = true});
    drawStampLine(painter, paper, 700, TextAlign::Centre, stamp.header);
    setStyle(painter, TextStyle{.pointSize = 8, .bold = true});
    drawStampLine(painter, paper, reportpage::kTopMargin - 300, TextAlign::Right, QStringLiteral("列印時間: ") + stamp.printedAt);
    const double footer = paper.height() - reportpage::kBottomMargin + 150;
    drawStampLine(painter, paper, footer, TextAlign::Left, QStringLiteral("程式編號:") + stamp.progId);
    drawStampLine(painter, paper, footer, TextAlign::Centre, stamp.customerName);
    drawStampLine(painter, paper, footer, TextAlign::Right,
                  QStringLiteral("頁次:%1/%2").arg(pageIndex + 1).arg(layout.pages.size()));
    if (!stamp.logo.isNull() && !stamp.logoTwips.isEmpty())
        painter.drawImage(QRectF(QPointF(800, 500), stamp.logoTwips), stamp.logo);
}

}  // namespace

void paintComposedPage(QPainter& painter, const ReportLayout& layout, const PageStamp& stamp, int pageIndex)
{
    const ReportLayout::Page& page = layout.pages[pageIndex];
    painter.setPen(Qt::black);
    const double width = reportpage::paperTwips(layout.orientation).width() - 2 * reportpage::kSideMargin;
    for (const ReportLayout::PlacedParagraph& placed : page.paragraphs) {
        const ReportLayout::Paragraph& paragraph = layout.paragraphs[placed.paragraph];
        setStyle(painter, paragraph.style);
        painter.drawText(QRectF(reportpage::kSideMargin, placed.top, width, placed.height),
                         reportpage::paragraphFlags(paragraph.style.align), paragraph.text);
    }
    for (const ReportLayout::PlacedRows& placed : page.rows) {
        painter.setPen(Qt::black);
        drawRows(painter, layout, placed);
    }
    drawStamp(painter, layout, stamp, pageIndex);
}
