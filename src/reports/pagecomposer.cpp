#include "reports/pagecomposer.h"
#include "reports/reportdocument.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <QRectF>

namespace {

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
    if (m_y + height > bottomLimit() && hasContent(page()))
        newPage();
    m_layout.paragraphs.append({text, style});
    page().paragraphs.append({int(m_layout.paragraphs.size() - 1), m_y, height});
    m_y += height;
    m_lastWasTable = false;
}

void PageComposer::addTable(const QList<TableColumn>& columns, const QStringList& header, const QList<QStringList>& body,
                            const QColor& headerShade, const QColor& bodyShade, bool append)
{
    ensurePage();
    if (!append || !m_lastWasTable) {
        ReportLayout::Table table;
        table.columns = columns;
        table.style = m_tableStyle;
        table.rowHeight = reportpage::rowHeight(m_tableStyle);
        const int width = tableWidth(columns);
        const int spare = qMax(0, printableWidthTwips() - width);
        table.left = leftMarginTwips()
            + (m_tableStyle.align == TextAlign::Centre      ? spare / 2.0
                   : m_tableStyle.align == TextAlign::Right ? spare
                                                            : 0.0);
        table.header = header;
        table.headerShade = headerShade;
        m_layout.tables.append(table);
        m_lastWasTable = true;
        if (!header.isEmpty()) {
            // The header never stands alone at the foot of a page.
            const int rows = body.isEmpty() ? 1 : 2;
            if (m_y + rows * table.rowHeight > bottomLimit() && hasContent(page()))
                newPage();
            page().rows.append({int(m_layout.tables.size() - 1), 0, 0, m_y, true});
            m_y += table.rowHeight;
        }
    } else if (!header.isEmpty()) {
        ReportLayout::Table& table = m_layout.tables.last();
        table.header = header;
        table.headerShade = headerShade;
    }
    ReportLayout::Table& table = m_layout.tables.last();
    if (body.isEmpty())
        return;
    const int first = int(table.rows.size());
    if (table.shades.isEmpty() || table.shades.last().shade != bodyShade)
        table.shades.append({first, bodyShade});
    table.rows.append(body);
    placeRows(int(m_layout.tables.size() - 1), first, int(body.size()));
}

void PageComposer::placeRows(int tableIndex, int first, int count)
{
    const ReportLayout::Table& table = m_layout.tables[tableIndex];
    while (count > 0) {
        int room = int((bottomLimit() - m_y) / table.rowHeight);
        if (room <= 0 && hasContent(page())) {
            newPage();
            const bool withHeader = !table.header.isEmpty();
            page().rows.append({tableIndex, first, 0, m_y, withHeader});
            if (withHeader)
                m_y += table.rowHeight;
            room = int((bottomLimit() - m_y) / table.rowHeight);
        }
        // A page too short for even one row still takes one, so the flow always ends.
        const int placed = qMin(count, qMax(1, room));
        QList<ReportLayout::PlacedRows>& onPage = page().rows;
        if (onPage.isEmpty() || onPage.last().table != tableIndex || onPage.last().first + onPage.last().count != first)
            onPage.append({tableIndex, first, 0, m_y, false});
        onPage.last().count += placed;
        m_y += placed * table.rowHeight;
        first += placed;
        count -= placed;
    }
}

std::unique_ptr<ReportDocument> PageComposer::endDoc(const PageStamp& stamp)
{
    auto document = std::make_unique<ReportDocument>(std::move(m_layout), stamp);
    const PageOrientation orientation = document->orientation();
    m_layout = ReportLayout{};
    m_layout.orientation = orientation;
    m_lastWasTable = false;
    return document;
}
