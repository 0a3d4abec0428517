#include "reports/salesreport.h"
#include "reports/pagecomposer.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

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

    // Portrait when the columns fit, else landscape when they fit there; a total equal to the
    // printable width fits.
    PageComposer composer;
    composer.setOrientation(PageOrientation::Portrait);
    report.outcome = SalesReport::Portrait;
    if (totalWidth > composer.printableWidthTwips()) {
        composer.setOrientation(PageOrientation::Landscape);
        report.outcome = SalesReport::Landscape;
        if (totalWidth > composer.printableWidthTwips()) {
            report.outcome = SalesReport::TooWide;
            return report;
        }
    }

    composer.startDoc();
    const QString title = request.title.isEmpty() ? QStringLiteral("票卷建檔維護作業") : request.title;
    composer.paragraph(title, TextStyle{.pointSize = 14, .bold = true, .align = TextAlign::Centre});
    if (!request.subtitle.isEmpty())
        composer.paragraph(request.subtitle, TextStyle{.pointSize = 14, .bold = true, .align = TextAlign::Left});
    const TextStyle body{.pointSize = double(request.bodyPointSize), .align = TextAlign::Centre};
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
