/*
 * Lays report paragraphs and tables onto pages as positions in twips, collecting them in a
 * ReportLayout that endDoc hands to a ReportDocument. The cursor m_y marks where the next item
 * starts on the last page. Each placement checks it against the bottom limit and opens a new page
 * when the item would cross it, unless the page holds nothing yet. Table rows are measured once,
 * their line counts and plainness kept beside them, then placed whole or split by lines.
 * m_lastWasTable lets an appended body continue the previous table.
 */
#include "reports/pagecomposer.h"
#include "reports/reportdocument.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <QRectF>

namespace {

// Only placed items count, so a break never leaves a page empty; that is how an item taller than a
// page still lands somewhere.
bool hasContent(const ReportLayout::Page& page)
{
    return !page.paragraphs.isEmpty() || !page.rows.isEmpty();
}

int tableWidth(const QList<TableColumn>& columns)
{
    int width = 0;
    for (const TableColumn& column : columns)
        width += column.widthTwips;
    return width;
}

// The lines of a row's tallest cell, and whether each cell is its text on one line.
struct RowMeasure {
    int lines = 1;
    bool plain = true;
};

RowMeasure measureRow(const QStringList& cells, const QList<TableColumn>& columns, const QFontMetricsF& metrics)
{
    RowMeasure row;
    for (int c = 0; c < qMin(cells.size(), columns.size()); ++c) {
        const QStringList lines = reportpage::cellLines(cells[c], metrics, columns[c].widthTwips);
        row.lines = qMax(row.lines, int(lines.size()));
        row.plain = row.plain && (cells[c].isEmpty() || (lines.size() == 1 && lines.first() == cells[c]));
    }
    return row;
}

int rowLines(const QStringList& cells, const QList<TableColumn>& columns, const QFontMetricsF& metrics)
{
    return measureRow(cells, columns, metrics).lines;
}

// How many lines of a row fit in `room`.
int linesIn(const ReportLayout::Table& table, double room)
{
    // The first line costs firstLineHeight, each further one lineSpacing. Example: 300, 240 and
    // room 1000 give 1 + int(700 / 240) = 3.
    if (room < table.firstLineHeight)
        return 0;
    return 1 + int((room - table.firstLineHeight) / table.lineSpacing);
}

}  // namespace

void PageComposer::setOrientation(PageOrientation orientation)
{
    m_layout.orientation = orientation;
}

int PageComposer::pageWidthTwips() const
{
    return reportpage::paperTwips(m_layout.orientation).width();
}

int PageComposer::pageHeightTwips() const
{
    return reportpage::paperTwips(m_layout.orientation).height();
}

int PageComposer::printableWidthTwips() const
{
    return pageWidthTwips() - leftMarginTwips() - rightMarginTwips();
}

void PageComposer::setTableStyle(const TextStyle& style)
{
    m_tableStyle = style;
}

void PageComposer::startDoc()
{
    // The orientation survives the reset, since setOrientation is called before startDoc.
    const PageOrientation orientation = m_layout.orientation;
    m_layout = ReportLayout{};
    m_layout.orientation = orientation;
    m_lastWasTable = false;
    newPage();
}

double PageComposer::bottomLimit() const
{
    return pageHeightTwips() - bottomMarginTwips();
}

void PageComposer::newPage()
{
    m_layout.pages.append(ReportLayout::Page{});
    m_y = topMarginTwips();
}

void PageComposer::ensurePage()
{
    // After endDoc the layout has no pages, so placing before the next startDoc still gets one.
    if (m_layout.pages.isEmpty())
        newPage();
}

void PageComposer::paragraph(const QString& text, const TextStyle& style)
{
    ensurePage();
    const QFontMetricsF metrics = twipsMetrics(style);
    const double width = printableWidthTwips();
    // An empty paragraph still takes its line.
    const double height = text.isEmpty()
        ? metrics.lineSpacing()
        : metrics.boundingRect(QRectF(0, 0, width, 1e9), reportpage::paragraphFlags(style.align), text).height();
    // A paragraph that would cross the bottom moves to a new page, but on an empty page it stays,
    // even if it runs past the bottom.
    if (m_y + height > bottomLimit() && hasContent(page()))
        newPage();
    m_layout.paragraphs.append({text, style});
    page().paragraphs.append({int(m_layout.paragraphs.size() - 1), m_y, height});
    m_y += height;
    m_lastWasTable = false;
}

bool PageComposer::addTable(const QList<TableColumn>& columns, const QStringList& header, const QList<QStringList>& body,
                            const QColor& headerShade, const QColor& bodyShade, bool append)
{
    ensurePage();
    const QFontMetricsF metrics = twipsMetrics(m_tableStyle);
    if (!append || !m_lastWasTable) {
        ReportLayout::Table table;
        table.columns = columns;
        table.style = m_tableStyle;
        table.firstLineHeight = reportpage::rowHeight(m_tableStyle);
        table.lineSpacing = metrics.lineSpacing();
        const int width = tableWidth(columns);
        const int spare = qMax(0, printableWidthTwips() - width);
        // Example: columns of 8000 in a printable width of 9000 leave a spare 1000, so a centred
        // table starts 500 in from the margin and a right-aligned one 1000.
        table.left = leftMarginTwips()
            + (m_tableStyle.align == TextAlign::Centre      ? spare / 2.0
                   : m_tableStyle.align == TextAlign::Right ? spare
                                                            : 0.0);
        table.header = header;
        table.headerLines = rowLines(header, columns, metrics);
        table.headerShade = headerShade;
        m_layout.tables.append(table);
        m_lastWasTable = true;
        if (!header.isEmpty()) {
            // The header never stands alone at the foot of a page: the first row, or the first
            // line of one taller than a page, goes with it.
            const double headerHeight = table.heightOf(table.headerLines);
            // Counts the first row only up to the lines a page holds below the header, so a very
            // tall first row does not force a break that could never help.
            const double below = body.isEmpty()
                ? 0
                : table.heightOf(qMin(rowLines(body.first(), columns, metrics),
                                      linesIn(table, bottomLimit() - topMarginTwips() - headerHeight)));
            if (m_y + headerHeight + below > bottomLimit() && hasContent(page()))
                newPage();
            // The header is placed as a run with no rows yet; rows placed right after it join that
            // run.
            page().rows.append({int(m_layout.tables.size() - 1), 0, 0, m_y, true});
            m_y += headerHeight;
        }
    } else if (!header.isEmpty()) {
        ReportLayout::Table& table = m_layout.tables.last();
        table.header = header;
        table.headerLines = rowLines(header, table.columns, metrics);
        table.headerShade = headerShade;
    }
    ReportLayout::Table& table = m_layout.tables.last();
    if (body.isEmpty())
        return true;
    // The index in table.rows of this body's first row, for shade runs and placing.
    const int first = int(table.rows.size());
    // Shades are kept as runs, and a new run starts only when the colour changes, so bodies
    // appended in the same shade share one run.
    if (table.shades.isEmpty() || table.shades.last().shade != bodyShade)
        table.shades.append({first, bodyShade});
    table.rows.append(body);
    for (qsizetype r = 0; r < body.size(); ++r) {
        const RowMeasure measure = measureRow(body[r], table.columns, metrics);
        table.rowLines.append(measure.lines);
        table.plainRows.append(measure.plain);
        // Counts the rows of this body only, 1 to n. On a stop the rows are stored but never
        // placed.
        if (!goOn(m_progress, r + 1, body.size()))
            return false;
    }
    placeRows(int(m_layout.tables.size() - 1), first, int(body.size()));
    return true;
}

void PageComposer::continueTable(int tableIndex, int nextRow)
{
    const ReportLayout::Table& table = m_layout.tables[tableIndex];
    newPage();
    if (table.header.isEmpty())
        return;
    page().rows.append({tableIndex, nextRow, 0, m_y, true});
    m_y += table.heightOf(table.headerLines);
}

void PageComposer::placeRow(int tableIndex, int row)
{
    QList<ReportLayout::PlacedRows>& onPage = page().rows;
    const ReportLayout::PlacedRows* last = onPage.isEmpty() ? nullptr : &onPage.last();
    // A row joins the last run only when it belongs to the same table, that run holds whole rows
    // (lineCount 0) and the row follows directly on from it. This includes a header run, whose
    // count is 0.
    if (!last || last->table != tableIndex || last->lineCount > 0 || last->first + last->count != row)
        onPage.append({tableIndex, row, 0, m_y, false});
    onPage.last().count += 1;
    m_y += m_layout.tables[tableIndex].heightOf(m_layout.tables[tableIndex].rowLines[row]);
}

void PageComposer::placeRows(int tableIndex, int first, int count)
{
    const ReportLayout::Table& table = m_layout.tables[tableIndex];
    // Room on a fresh continuation page, below the repeated header.
    const double headerHeight = table.header.isEmpty() ? 0 : table.heightOf(table.headerLines);
    const double pageRoom = bottomLimit() - topMarginTwips() - headerHeight;
    for (int row = first; row < first + count; ++row) {
        const int lines = table.rowLines[row];
        if (table.heightOf(lines) <= pageRoom) {
            if (m_y + table.heightOf(lines) > bottomLimit() && hasContent(page()))
                continueTable(tableIndex, row);
            placeRow(tableIndex, row);
            continue;
        }
        // Taller than a page: as many of its lines on each page as there is room for, starting
        // where it is. A page too short for even one line still takes one, so the flow always ends.
        for (int line = 0; line < lines;) {
            int fit = linesIn(table, bottomLimit() - m_y);
            if (fit == 0 && hasContent(page())) {
                continueTable(tableIndex, row);
                fit = linesIn(table, bottomLimit() - m_y);
            }
            // At least one line, even on a page with no room, and never more than the lines left.
            fit = qBound(1, fit, lines - line);
            // A run of a single row, holding lines line..line+fit-1; its lineCount above 0 keeps
            // later rows from joining it.
            page().rows.append({tableIndex, row, 1, m_y, false, line, fit});
            m_y += table.heightOf(fit);
            line += fit;
        }
    }
}

std::unique_ptr<ReportDocument> PageComposer::endDoc(const PageStamp& stamp)
{
    // The layout is moved into the document, so the orientation is read back from the document.
    auto document = std::make_unique<ReportDocument>(std::move(m_layout), stamp);
    const PageOrientation orientation = document->orientation();
    m_layout = ReportLayout{};
    m_layout.orientation = orientation;
    m_lastWasTable = false;
    return document;
}
