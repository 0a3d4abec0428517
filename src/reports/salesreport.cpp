#include "reports/salesreport.h"
#include "reports/pagecomposer.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <algorithm>

namespace {

const QColor kTitleRowShade(255, 255, 0);

TextAlign textAlign(ColumnAlign align)
{
    switch (align) {
    case ColumnAlign::Centre:
        return TextAlign::Centre;
    case ColumnAlign::Right:
        return TextAlign::Right;
    case ColumnAlign::Left:
        break;
    }
    return TextAlign::Left;
}

// Paper the columns leave free widens, in list order, those whose title would wrap, so that
// short titles stay on one line where there is room; the rest wrap in their column. The total
// never grows beyond `spare`, so the paper's orientation stands.
void widenToTitles(QList<TableColumn>& columns, const QStringList& titles, const TextStyle& style, int spare)
{
    const QFontMetricsF metrics = twipsMetrics(style);
    for (int c = 0; c < columns.size() && spare > 0; ++c) {
        const int wanted = reportpage::cellWidthFor(titles[c], metrics) - columns[c].widthTwips;
        if (wanted <= 0 || wanted > spare)
            continue;
        columns[c].widthTwips += wanted;
        spare -= wanted;
    }
}

// The narrowest a long column is made to fit the paper: room for kReadableChars characters of
// the body text.
int readableWidth(const TextStyle& body)
{
    return reportpage::cellWidthFor(QString(kReadableChars, QChar(0x5B57)), twipsMetrics(body));
}

qint64 widthCappedAt(const QList<TableColumn>& columns, int cap)
{
    qint64 total = 0;
    for (const TableColumn& column : columns)
        total += qMin(column.widthTwips, cap);
    return total;
}

// Narrows the columns wider than `floor` to one common width, never below `floor`, so that all
// together take at most `room`. False, changing nothing, when even at `floor` they take more.
bool narrowToRoom(QList<TableColumn>& columns, int floor, int room)
{
    if (widthCappedAt(columns, floor) > room)
        return false;
    int fits = floor;  // the widest cap known to fit
    int tooWide = 0;
    for (const TableColumn& column : columns)
        tooWide = qMax(tooWide, column.widthTwips);
    while (tooWide - fits > 1) {
        const int cap = fits + (tooWide - fits) / 2;
        (widthCappedAt(columns, cap) <= room ? fits : tooWide) = cap;
    }
    for (TableColumn& column : columns)
        column.widthTwips = qMin(column.widthTwips, fits);
    return true;
}

// The titles, in list order, of the fewest columns whose leaving out lets the others fit `room`
// when narrowed to `floor`: the widest at that width go first, of equals the rightmost.
QStringList columnsToDrop(const QList<TableColumn>& columns, const QStringList& titles, int floor, int room)
{
    QList<int> order(columns.size());
    for (int c = 0; c < columns.size(); ++c)
        order[c] = c;
    const auto narrowed = [&](int c) { return qMin(columns[c].widthTwips, floor); };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return narrowed(a) != narrowed(b) ? narrowed(a) > narrowed(b) : a > b; });
    qint64 total = widthCappedAt(columns, floor);
    QList<int> dropped;
    for (const int c : std::as_const(order)) {
        if (total <= room)
            break;
        total -= narrowed(c);
        dropped << c;
    }
    std::sort(dropped.begin(), dropped.end());
    QStringList names;
    for (const int c : std::as_const(dropped))
        names << titles[c];
    return names;
}

}  // namespace

SalesReport buildSalesReport(const SalesReportRequest& request)
{
    SalesReport report;
    if (request.columns.isEmpty())
        return report;

    QList<TableColumn> columns;
    QStringList titles;
    int totalWidth = 0;
    for (const ReportColumn& column : request.columns) {
        columns.append({column.widthTwips, textAlign(column.align)});
        titles.append(column.title);
        totalWidth += column.widthTwips;
    }

    // Portrait when the columns fit, else landscape, narrowed when they do not fit there either;
    // a total equal to the printable width fits.
    const TextStyle body{.pointSize = double(request.bodyPointSize), .align = TextAlign::Centre};
    PageComposer composer;
    composer.setOrientation(PageOrientation::Portrait);
    report.outcome = SalesReport::Portrait;
    if (totalWidth > composer.printableWidthTwips()) {
        composer.setOrientation(PageOrientation::Landscape);
        report.outcome = SalesReport::Landscape;
        const int room = composer.printableWidthTwips();
        if (totalWidth > room) {
            const int floor = readableWidth(body);
            if (!narrowToRoom(columns, floor, room)) {
                report.outcome = SalesReport::TooWide;
                report.dropToFit = columnsToDrop(columns, titles, floor, room);
                return report;
            }
            totalWidth = int(widthCappedAt(columns, room));  // no column is wider than the paper now
        }
    }

    composer.startDoc();
    const QString title = request.title.isEmpty() ? QStringLiteral("票卷建檔維護作業") : request.title;
    composer.paragraph(title, TextStyle{.pointSize = 14, .bold = true, .align = TextAlign::Centre});
    if (!request.subtitle.isEmpty())
        composer.paragraph(request.subtitle, TextStyle{.pointSize = 14, .bold = true, .align = TextAlign::Left});
    composer.setTableStyle(body);
    widenToTitles(columns, titles, body, composer.printableWidthTwips() - totalWidth);
    // The title row in yellow, then the rows continuing that table under the title row as the
    // header of every page after the first.
    composer.addTable(columns, QStringList(), {titles}, QColor(), kTitleRowShade, false);
    composer.setProgress(request.progress);
    if (!composer.addTable(columns, titles, request.rows, QColor(), QColor(), true)) {
        report.outcome = SalesReport::Cancelled;
        return report;
    }
    report.document = composer.endDoc(request.stamp);

    ExportTable& exportTable = report.document->exportTable();
    exportTable.reset(request.exportColumns);
    exportTable.addLine(titles);
    for (const QStringList& row : request.rows)
        exportTable.addLine(row);
    return report;
}
