#pragma once
#include "reports/ole2file.h"
#include "reports/xlsrecords.h"
#include "reports/xlsworkbook.h"

#include <QStringList>

class XlsSharedStrings;

// The pieces both workbook writers share: text cells, worksheets, the split of long reports
// over sheets, and the file itself.

// The text a cell gets: the value of the cell's QuotStr literal, which is what the spreadsheet
// insert statements used to store (blanks around dropped), cut to Excel's 32,767 characters.
QString xlsCellText(const QString& cell);

// Cell records of consecutive rows of a sheet, with the rows and columns they use.
struct XlsCells {
    QList<biff::Record> records;
    int lastRow = -1;
    int lastColumn = -1;
};

// Shared-string cells (format `xf`) for rows[from .. from + count) placed from sheet row
// `firstRow`, columns 0 .. columns - 1; a cell whose text is empty gets no record.
XlsCells xlsTextCells(const QList<QStringList>& rows, qsizetype from, qsizetype count, int firstRow, int columns, quint16 xf,
                      XlsSharedStrings& strings);

// DIMENSIONS data for rows firstRow .. lastRow and columns firstColumn .. lastColumn (-1 last: none).
QByteArray xlsDimensions(int firstRow, int lastRow, int firstColumn, int lastColumn);

// The substream of a new worksheet numbered `sheet` (its BOF gets that sheet's offset) holding
// `cells`; `selected` marks the sheet on view when the workbook opens.
QList<biff::Record> xlsWorksheet(const XlsCells& cells, int sheet, bool selected);

// BOUNDSHEET record of a visible worksheet numbered `sheet`.
biff::Record xlsBoundSheet(const QString& name, int sheet);

// Cells of a further sheet: the `head` rows again at its top, so that it reads like the first
// sheet, then rows[from .. from + count).
XlsCells xlsFurtherSheetCells(const QList<QStringList>& head, const QList<QStringList>& rows, qsizetype from, qsizetype count,
                              int columns, quint16 xf, XlsSharedStrings& strings);

// How many rows each sheet takes when `count` rows are placed, the first sheet having room for
// `firstRoom` more rows and every further sheet for a whole sheet less its `furtherHead` rows.
QList<qsizetype> xlsSheetShares(qsizetype count, qsizetype firstRoom, qsizetype furtherHead);

// Names for `count` further report sheets: REPORT2, REPORT3 ..., skipping names in `taken`
// (compared without case, as Excel does).
QStringList xlsFurtherSheetNames(int count, const QStringList& taken);

// Wraps the workbook tree `root` into a compound file and writes it at `path` through a save file.
XlsOutcome xlsWriteFile(Ole2Entry root, const QString& path);
