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

// A table as painted: the measures of its font on the painter, and those its rows were laid out by.
struct TableFace {
    const ReportLayout::Table& table;
    QFontMetricsF drawn;
    QFontMetricsF layout;
};

// What a row of the table shows: lines firstLine..firstLine+lineCount-1 of its cells; `plain`:
// each cell is its whole text on one line.
struct RowPart {
    const QStringList& cells;
    QColor shade;
    int firstLine = 0;
    int lineCount = 1;
    bool plain = false;
};

// One line of a cell, aligned in the cell by its own measure (a left-aligned one needs none) and
// drawn at a point, which spares the text layout a rectangle costs.
void drawLine(QPainter& painter, const TableFace& face, const QRectF& inner, const TableColumn& column, const QString& line,
              double baseline)
{
    double x = inner.left();
    if (column.align != TextAlign::Left) {
        const double spare = inner.width() - face.drawn.horizontalAdvance(line);
        x += column.align == TextAlign::Centre ? spare / 2 : spare;
    }
    painter.drawText(QPointF(x, baseline), line);
}

// The cell's lines of the part. Where lines break is the layout's measure, in twips, so that the
// page shows the lines the row's height was made for.
void drawCell(QPainter& painter, const TableFace& face, const QRectF& cell, const TableColumn& column, const QString& text,
              const RowPart& part)
{
    if (text.isEmpty())
        return;
    const QRectF inner = cell.adjusted(reportpage::kCellPaddingX, 0, -reportpage::kCellPaddingX, 0);
    const double firstBaseline = inner.top() + reportpage::kCellPaddingY + face.drawn.ascent();
    if (part.plain) {
        if (part.firstLine == 0 && part.lineCount > 0)
            drawLine(painter, face, inner, column, text, firstBaseline);
        return;
    }
    const QStringList lines = reportpage::cellLines(text, face.layout, column.widthTwips);
    for (int i = 0; i < part.lineCount && part.firstLine + i < lines.size(); ++i)
        drawLine(painter, face, inner, column, lines[part.firstLine + i], firstBaseline + i * face.table.lineSpacing);
}

void drawRow(QPainter& painter, const TableFace& face, double top, double height, const RowPart& part)
{
    const ReportLayout::Table& table = face.table;
    double x = table.left;
    for (int c = 0; c < table.columns.size(); ++c) {
        const TableColumn& column = table.columns[c];
        const QRectF cell(x, top, column.widthTwips, height);
        if (part.shade.isValid())
            painter.fillRect(cell, part.shade);
        drawCell(painter, face, cell, column, c < part.cells.size() ? part.cells[c] : QString(), part);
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
    const TableFace face{table, QFontMetricsF(painter.font(), painter.device()), twipsMetrics(table.style)};
    QList<double> rules{placed.top};
    if (placed.withHeader) {
        const double height = table.heightOf(table.headerLines);
        drawRow(painter, face, rules.last(), height, RowPart{table.header, table.headerShade, 0, table.headerLines});
        rules.append(rules.last() + height);
    }
    for (int r = placed.first; r < placed.first + placed.count; ++r) {
        const bool plain = table.plainRows.value(r);
        const RowPart part = placed.lineCount > 0
            ? RowPart{table.rows[r], shadeOf(table, r), placed.firstLine, placed.lineCount, plain}
            : RowPart{table.rows[r], shadeOf(table, r), 0, table.rowLines[r], plain};
        const double height = table.heightOf(part.lineCount);
        drawRow(painter, face, rules.last(), height, part);
        rules.append(rules.last() + height);
    }

    double width = 0;
    for (const TableColumn& column : table.columns)
        width += column.widthTwips;
    painter.setPen(QPen(Qt::black, kRuleWidth));
    for (const double y : rules)
        painter.drawLine(QPointF(table.left, y), QPointF(table.left + width, y));
    double x = table.left;
    painter.drawLine(QPointF(x, placed.top), QPointF(x, rules.last()));
    for (const TableColumn& column : table.columns) {
        x += column.widthTwips;
        painter.drawLine(QPointF(x, placed.top), QPointF(x, rules.last()));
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
