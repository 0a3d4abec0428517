#pragma once
#include "reports/exportprogress.h"

#include <QString>

class ExportTable;

// The spreadsheet exports: Excel 97-2003 workbooks (.xls) with text cells. A sheet holds at most
// 65,536 rows; rows past that continue, in order, on further sheets REPORT2, REPORT3 ... (the next
// names the workbook does not use yet), so a long report loses nothing. Each further sheet starts
// again with the report's title line (and, in a new workbook, the F-row before it).

// How an export ended. CannotOpen: the workbook to fill could not be opened as one (the caller
// shows "無法開啟輸出檔:" with the path); Failed: the target could not be written (`error` says why);
// Cancelled: the progress said stop, and what was at the target stays as it was.
struct XlsOutcome {
    enum Result { Saved, CannotOpen, Failed, Cancelled } result = Failed;
    QString error;
};

// Save2XLS: a new workbook whose sheet REPORT holds a first row F0 .. F(n-1), then the table rows.
// Every cell is a text cell, its blanks around dropped as QuotStr drops them, quotes kept.
// Written through a save file: an existing file at `path` is replaced only by a complete one.
// The cells go straight from the table into the file; `progress` hears of every row.
XlsOutcome saveNewWorkbook(const ExportTable& table, const QString& path, const ExportProgress& progress = {});

// Save2SampleXLS: a copy of the workbook `templatePath` with the table rows (no F-row) appended
// below the last used row of its sheet REPORT; everything else the template holds stays (formats,
// widths, headings, other sheets and streams). CannotOpen: the template is missing, empty, not an
// Excel 97-2003 workbook or has no sheet REPORT; nothing is written then. The template is only read.
XlsOutcome saveIntoTemplate(const ExportTable& table, const QString& templatePath, const QString& path,
                            const ExportProgress& progress = {});
