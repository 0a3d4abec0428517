/*
 * Helpers that build sales reports for dialog tests. salesReport fills one fixed request with
 * numbered rows. reportOfPages grows the row count until the built report reaches the wanted page
 * count.
 */
#pragma once
#include "dialogs/reportlogo.h"
#include "reports/salesreport.h"

#include <QtGlobal>
#include <memory>

// A sales report of `rows` rows over three columns of a 23-column list.
inline std::unique_ptr<ReportDocument> salesReport(int rows)
{
    SalesReportRequest request;
    request.title = QStringLiteral("票券銷售統計表");
    request.columns = {{QStringLiteral("券別"), 900, ColumnAlign::Left},
                       {QStringLiteral("起號"), 1500, ColumnAlign::Left},
                       {QStringLiteral("張數"), 900, ColumnAlign::Right}};
    for (int i = 1; i <= rows; ++i)
        request.rows.append({QStringLiteral("A"), QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')), QString::number(i)});
    request.exportColumns = 23;
    request.stamp.printedAt = QStringLiteral("2024/01/05 10:11:12");
    request.stamp.logo = builtInLogo();
    request.stamp.logoTwips = QSizeF(480, 480);
    return buildSalesReport(request).document;
}

// The shortest sales report of exactly `pages` pages.
inline std::unique_ptr<ReportDocument> reportOfPages(int pages)
{
    // Rows grow in steps of 5 and the search stops once a report passes the wanted count. If no
    // tried size matches, qFatal ends the test run.
    for (int rows = 1; rows < 5000; rows += 5) {
        std::unique_ptr<ReportDocument> report = salesReport(rows);
        if (report && report->pageCount() == pages)
            return report;
        if (report && report->pageCount() > pages)
            break;
    }
    qFatal("no sales report of %d pages", pages);
}
