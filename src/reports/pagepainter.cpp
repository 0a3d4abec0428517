/*
 * Paints one composed page onto any PageCanvas: the paragraphs in their placed boxes, then each
 * run of table rows ruled as a grid, then the stamp with the titles, print time, program id, page
 * number and logo. Rows use the measures kept at layout time: line counts, plainness and shade
 * runs. Cell text is broken again with the table style's metrics in twips, so the lines match the
 * heights the composer gave. Only positions inside a line come from the canvas's own advance and
 * ascent.
 */
#include "reports/pagepainter.h"
#include "reports/pagecanvas.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

namespace {

constexpr double kRuleWidth = 10;  // half a point

// A table as painted: the measures its rows were laid out by.
struct TableFace {
    const ReportLayout::Table& table;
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
void drawLine(PageCanvas& canvas, const QRectF& inner, TextAlign align, const QString& line, double baseline)
{
    double x = inner.left();
    if (align != TextAlign::Left) {
        const double spare = inner.width() - canvas.advance(line);
        x += align == TextAlign::Centre ? spare / 2 : spare;
    }
    canvas.drawText(QPointF(x, baseline), line);
}

// The cell's lines of the part. Where lines break is the layout's measure, in twips, so that the
// page shows the lines the row's height was made for.
void drawCell(PageCanvas& canvas, const TableFace& face, const QRectF& cell, const TableColumn& column, const QString& text,
              const RowPart& part)
{
    if (text.isEmpty())
        return;
    const QRectF inner = cell.adjusted(reportpage::kCellPaddingX, 0, -reportpage::kCellPaddingX, 0);
    const double firstBaseline = inner.top() + reportpage::kCellPaddingY + canvas.ascent();
    // A plain cell skips the line breaking, and its text is drawn as it stands on the first
    // baseline.
    if (part.plain) {
        if (part.firstLine == 0 && part.lineCount > 0)
            drawLine(canvas, inner, column.align, text, firstBaseline);
        return;
    }
    const QStringList lines = reportpage::cellLines(text, face.layout, column.widthTwips);
    // Stops at the part's line count or at the cell's own lines, whichever comes first; a cell
    // with fewer lines leaves the rest blank.
    for (int i = 0; i < part.lineCount && part.firstLine + i < lines.size(); ++i)
        drawLine(canvas, inner, column.align, lines[part.firstLine + i], firstBaseline + i * face.table.lineSpacing);
}

void drawRow(PageCanvas& canvas, const TableFace& face, double top, double height, const RowPart& part)
{
    const ReportLayout::Table& table = face.table;
    double x = table.left;
    for (int c = 0; c < table.columns.size(); ++c) {
        const TableColumn& column = table.columns[c];
        const QRectF cell(x, top, column.widthTwips, height);
        if (part.shade.isValid())
            canvas.fillRect(cell, part.shade);
        // The shade is filled before the text, so the text shows on top; missing cells are drawn
        // as empty.
        drawCell(canvas, face, cell, column, c < part.cells.size() ? part.cells[c] : QString(), part);
        x += column.widthTwips;
    }
}

// Runs are kept in increasing firstRow, so the last one starting at or before the row wins.
// Example: runs at 0 (grey) and 5 (white) give grey to row 3 and white to row 7; a row before
// every run gets an invalid colour, which means no shade.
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
void drawRows(PageCanvas& canvas, const ReportLayout& layout, const ReportLayout::PlacedRows& placed)
{
    const ReportLayout::Table& table = layout.tables[placed.table];
    canvas.setStyle(table.style);
    const TableFace face{table, twipsMetrics(table.style)};
    // The y of each horizontal rule: the top, then the bottom of each row drawn.
    QList<double> rules{placed.top};
    if (placed.withHeader) {
        const double height = table.heightOf(table.headerLines);
        drawRow(canvas, face, rules.last(), height, RowPart{table.header, table.headerShade, 0, table.headerLines});
        rules.append(rules.last() + height);
    }
    for (int r = placed.first; r < placed.first + placed.count; ++r) {
        const bool plain = table.plainRows.value(r);
        // A split row shows only its placed lines; a whole row shows all the lines it was measured
        // with.
        const RowPart part = placed.lineCount > 0
            ? RowPart{table.rows[r], shadeOf(table, r), placed.firstLine, placed.lineCount, plain}
            : RowPart{table.rows[r], shadeOf(table, r), 0, table.rowLines[r], plain};
        const double height = table.heightOf(part.lineCount);
        drawRow(canvas, face, rules.last(), height, part);
        rules.append(rules.last() + height);
    }

    double width = 0;
    for (const TableColumn& column : table.columns)
        width += column.widthTwips;
    // A rule across at every stored y, then one down at each column edge, from the top to the last
    // rule.
    for (const double y : rules)
        canvas.drawLine(QPointF(table.left, y), QPointF(table.left + width, y), kRuleWidth);
    double x = table.left;
    canvas.drawLine(QPointF(x, placed.top), QPointF(x, rules.last()), kRuleWidth);
    for (const TableColumn& column : table.columns) {
        x += column.widthTwips;
        canvas.drawLine(QPointF(x, placed.top), QPointF(x, rules.last()), kRuleWidth);
    }
}

// Text on one line between the side margins, its top at `top`.
void drawStampLine(PageCanvas& canvas, const QSize& paper, double top, TextAlign align, const QString& text)
{
    const QRectF inner(reportpage::kSideMargin, top, paper.width() - 2 * reportpage::kSideMargin, 0);
    drawLine(canvas, inner, align, text, top + canvas.ascent());
}

void drawStamp(PageCanvas& canvas, const ReportLayout& layout, const PageStamp& stamp, int pageIndex)
{
    const QSize paper = reportpage::paperTwips(layout.orientation);
    canvas.setStyle(TextStyle{.pointSize = 12});
    drawStampLine(canvas, paper, 400, TextAlign::Centre, stamp.customerName);
    canvas.setStyle(TextStyle{.pointSize = 15, .bold = true});
    drawStampLine(canvas, paper, 700, TextAlign::Centre, stamp.header);
    canvas.setStyle(TextStyle{.pointSize = 8, .bold = true});
    // The print time sits 300 twips above the top margin, and the footer lines sit 150 twips below
    // where the bottom margin begins.
    drawStampLine(canvas, paper, reportpage::kTopMargin - 300, TextAlign::Right, QStringLiteral("列印時間: ") + stamp.printedAt);
    const double footer = paper.height() - reportpage::kBottomMargin + 150;
    drawStampLine(canvas, paper, footer, TextAlign::Left, QStringLiteral("程式編號:") + stamp.progId);
    drawStampLine(canvas, paper, footer, TextAlign::Centre, stamp.customerName);
    // The page number counts from 1, out of all the pages of the layout.
    drawStampLine(canvas, paper, footer, TextAlign::Right,
                  QStringLiteral("頁次:%1/%2").arg(pageIndex + 1).arg(layout.pages.size()));
    // The logo is drawn only when both the image and its size are given.
    if (!stamp.logo.isNull() && !stamp.logoTwips.isEmpty())
        canvas.drawImage(QRectF(QPointF(800, 500), stamp.logoTwips), stamp.logo);
}

}  // namespace

void paintComposedPage(PageCanvas& canvas, const ReportLayout& layout, const PageStamp& stamp, int pageIndex)
{
    const ReportLayout::Page& page = layout.pages[pageIndex];
    const double width = reportpage::paperTwips(layout.orientation).width() - 2 * reportpage::kSideMargin;
    // Paragraphs first, then the rows, and the stamp last, so the stamp is drawn over anything it
    // meets.
    for (const ReportLayout::PlacedParagraph& placed : page.paragraphs) {
        const ReportLayout::Paragraph& paragraph = layout.paragraphs[placed.paragraph];
        canvas.setStyle(paragraph.style);
        canvas.drawParagraph(QRectF(reportpage::kSideMargin, placed.top, width, placed.height), paragraph.style.align,
                             paragraph.text);
    }
    for (const ReportLayout::PlacedRows& placed : page.rows)
        drawRows(canvas, layout, placed);
    drawStamp(canvas, layout, stamp, pageIndex);
}
