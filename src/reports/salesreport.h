#pragma once
#include "reports/reportdocument.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

// PrintReport's layout, without the grid: the chosen columns in list order.
enum class ColumnAlign { Left, Centre, Right };  // the list's "general" alignment maps to Left

struct ReportColumn {
    QString title;
    int widthTwips = 0;
    ColumnAlign align = ColumnAlign::Left;
};

struct SalesReportRequest {
    QString title;  // the caller passes "票卷建檔維護作業" or "票券銷售統計表"; empty: "票卷建檔維護作業"
    QString subtitle;  // empty: no subtitle paragraph
    int bodyPointSize = 10;
    QList<ReportColumn> columns;  // chosen columns only; empty → NoColumns
    QList<QStringList> rows;      // one per list row, cells of the chosen columns
    int exportColumns = 0;        // the list's whole column count (export table width)
    PageStamp stamp;
    ExportProgress progress;  // told of every row as it is laid out; stops the report when it says so
};

struct SalesReport {
    enum Outcome { Portrait, Landscape, TooWide, NoColumns, Cancelled } outcome = NoColumns;
    std::unique_ptr<ReportDocument> document;  // set for Portrait/Landscape; its export table filled (titles row + rows)
    QStringList dropToFit;                     // TooWide: the titles of the fewest columns whose leaving out lets the rest fit
};

// Portrait when the columns fit its width, else landscape; columns too wide together for landscape
// paper are narrowed, the widest first and none below room for kReadableChars characters (or its
// own width), their texts wrapping. TooWide only when even that is too wide.
SalesReport buildSalesReport(const SalesReportRequest& request);
inline constexpr int kReadableChars = 6;

// The 480 x 480 twips picture used when gLogoFile is missing or unreadable.
QImage builtInLogo();
// A picture's own size on paper, from its resolution (96 dpi when it names none).
QSizeF imageSizeTwips(const QImage& image);
