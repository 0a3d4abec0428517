#pragma once
#include "reports/exportprogress.h"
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

// Rows rows[from .. from + count) of a list of report rows.
struct XlsRowRun {
    const QList<QStringList>* rows = nullptr;
    qsizetype from = 0;
    qsizetype count = 0;
};

// The text cells of consecutive sheet rows from `firstRow`, taken in order from `runs`, columns
// 0 .. columns - 1, in format `xf`; a cell whose text is empty gets no record. The cells are
// counted (and their strings entered in the table) first; their records are written only with
// the stream, straight from the rows.
struct XlsCells {
    QList<XlsRowRun> runs;
    int firstRow = 0;
    int columns = 0;
    quint16 xf = 0;
    QList<quint32> strings{};  // the string number of each cell with a text, in order
    int lastRow = -1;
    int lastColumn = -1;
};

// How far the rows of one workbook have got, for the export's progress: while the cells are
// counted nothing is written yet (0 rows done); then every row written counts.
class XlsRowProgress {
public:
    XlsRowProgress(const ExportProgress& progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    {}
    bool counting() { return go(0); }
    bool written() { return go(++m_done); }
    bool stopped() const { return m_stopped; }

private:
    bool go(qint64 done)
    {
        m_stopped = m_stopped || !goOn(m_progress, done, m_total);
        return !m_stopped;
    }
    const ExportProgress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    bool m_stopped = false;
};

// The rows the runs of `sheets` place, in all.
qint64 xlsRowCount(const QList<XlsCells>& sheets);

// Counts the cells of `cells` and enters their texts in `strings`. False when the progress said stop.
bool xlsCountCells(XlsCells& cells, XlsSharedStrings& strings, XlsRowProgress& progress);

// The entry that writes the cell records of `cells` (counted before) into the stream; both must
// outlive the writing.
biff::Record xlsCellRecords(const XlsCells& cells, XlsRowProgress& progress);

// DIMENSIONS data for rows firstRow .. lastRow and columns firstColumn .. lastColumn (-1 last: none).
QByteArray xlsDimensions(int firstRow, int lastRow, int firstColumn, int lastColumn);

// The substream of a new worksheet numbered `sheet` (its BOF gets that sheet's offset) holding
// `cells`, counted before; `selected` marks the sheet on view when the workbook opens.
QList<biff::Record> xlsWorksheet(const XlsCells& cells, XlsRowProgress& progress, int sheet, bool selected);

// BOUNDSHEET record of a visible worksheet numbered `sheet`.
biff::Record xlsBoundSheet(const QString& name, int sheet);

// How many rows each sheet takes when `count` rows are placed, the first sheet having room for
// `firstRoom` more rows and every further sheet for a whole sheet less its `furtherHead` rows.
QList<qsizetype> xlsSheetShares(qsizetype count, qsizetype firstRoom, qsizetype furtherHead);

// Names for `count` further report sheets: REPORT2, REPORT3 ..., skipping names in `taken`
// (compared without case, as Excel does).
QStringList xlsFurtherSheetNames(int count, const QStringList& taken);

// Wraps the workbook tree `root` into a compound file and writes it at `path` through a save file.
// Cancelled when `progress` said stop while a stream was written: what was at `path` stays.
XlsOutcome xlsWriteFile(Ole2Entry root, const QString& path, const XlsRowProgress& progress);
