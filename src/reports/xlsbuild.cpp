#include "reports/xlsbuild.h"

#include "reports/ole2file.h"
#include "reports/xlssharedstrings.h"

#include <QSaveFile>

using namespace biff;

namespace {
constexpr int MaxCellChars = 32767;
}

QString xlsCellText(const QString& cell)
{
    // Only blanks are dropped, as the spreadsheet-era Trim did; tabs and line breaks stay. A cell
    // without blanks around and short enough is kept as it is, shared and not copied.
    qsizetype b = 0, e = cell.size();
    while (b < e && cell[b] == QLatin1Char(' '))
        ++b;
    while (e > b && cell[e - 1] == QLatin1Char(' '))
        --e;
    return (b == 0 && e == cell.size() ? cell : cell.mid(b, e - b)).left(MaxCellChars);
}

namespace {

// Calls `cell` with sheet row and column of every cell of `cells` that gets a record, and its
// text, a row at a time; `rowDone` after each row may stop the walk (false).
template <typename Cell, typename RowDone> bool forEachCell(const XlsCells& cells, Cell cell, RowDone rowDone)
{
    int sheetRow = cells.firstRow;
    for (const XlsRowRun& run : cells.runs) {
        for (qsizetype r = run.from; r < run.from + run.count; ++r, ++sheetRow) {
            const QStringList& row = run.rows->at(r);
            for (int c = 0; c < cells.columns && c < row.size(); ++c) {
                const QString text = xlsCellText(row.at(c));
                if (!text.isEmpty())
                    cell(sheetRow, c, text);
            }
            if (!rowDone())
                return false;
        }
    }
    return true;
}

constexpr int kCellRecordSize = 4 + 10;
// Cell records go to the stream in pieces of about this size.
constexpr qsizetype kCellPiece = 64 * 1024;

void putLe16(char* at, quint16 value)
{
    at[0] = char(value & 0xFF);
    at[1] = char(value >> 8);
}

}  // namespace

qint64 xlsRowCount(const QList<XlsCells>& sheets)
{
    qint64 rows = 0;
    for (const XlsCells& cells : sheets)
        for (const XlsRowRun& run : cells.runs)
            rows += run.count;
    return rows;
}

bool xlsCountCells(XlsCells& cells, XlsSharedStrings& strings, XlsRowProgress& progress)
{
    return forEachCell(
        cells,
        [&](int sheetRow, int column, const QString& text) {
            cells.strings.append(strings.use(text));
            cells.lastRow = sheetRow;
            cells.lastColumn = qMax(cells.lastColumn, column);
        },
        [&] { return progress.counting(); });
}

Record xlsCellRecords(const XlsCells& cells, XlsRowProgress& progress)
{
    auto generated = std::make_shared<GeneratedRecords>();
    generated->size = cells.strings.size() * kCellRecordSize;
    generated->write = [&cells, &progress](const ByteSink& sink) {
        QByteArray piece;
        piece.reserve(kCellPiece + kCellRecordSize);
        qsizetype next = 0;
        bool written = true;
        const bool walked = forEachCell(
            cells,
            [&](int sheetRow, int column, const QString&) {
                // LABELSST: row, column, format, string number.
                char record[kCellRecordSize];
                putLe16(record, LabelSst);
                putLe16(record + 2, kCellRecordSize - 4);
                putLe16(record + 4, quint16(sheetRow));
                putLe16(record + 6, quint16(column));
                putLe16(record + 8, cells.xf);
                const quint32 string = cells.strings.at(next++);
                putLe16(record + 10, quint16(string & 0xFFFF));
                putLe16(record + 12, quint16(string >> 16));
                piece.append(record, kCellRecordSize);
            },
            [&] {
                if (piece.size() >= kCellPiece) {
                    written = sink(piece.constData(), piece.size());
                    piece.clear();
                }
                return written && progress.written();
            });
        return walked && sink(piece.constData(), piece.size());
    };
    Record record;
    record.generated = generated;
    return record;
}

QByteArray xlsDimensions(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    QByteArray data;
    const bool empty = lastRow < 0 || lastColumn < 0;
    putU32(data, empty ? 0 : quint32(firstRow));
    putU32(data, empty ? 0 : quint32(lastRow + 1));
    putU16(data, empty ? 0 : quint16(firstColumn));
    putU16(data, empty ? 0 : quint16(lastColumn + 1));
    putU16(data, 0);
    return data;
}

QList<Record> xlsWorksheet(const XlsCells& cells, XlsRowProgress& progress, int sheet, bool selected)
{
    QByteArray bof;
    putU16(bof, 0x0600);  // BIFF8
    putU16(bof, WorksheetKind);
    putU16(bof, 0x0DBB);  // build and year of the writing program, as Excel 97 writes them
    putU16(bof, 0x07CC);
    putU32(bof, 0x000000C1);
    putU32(bof, 0x00000006);
    QList<Record> records{makeRecord(Bof, bof)};
    records.first().sheetStart = sheet;
    records.append(makeRecord(Dimensions, xlsDimensions(0, cells.lastRow, 0, cells.lastColumn)));
    records.append(xlsCellRecords(cells, progress));
    QByteArray window;
    // Grid lines, headings, zeros, outline symbols shown; page-break view off.
    putU16(window, quint16(0x00B6 | (selected ? 0x0600 : 0)));
    putU16(window, 0);     // top row
    putU16(window, 0);     // left column
    putU32(window, 0x40);  // grid line colour: automatic
    putU16(window, 0);
    putU16(window, 0);
    putU32(window, 0);
    records.append(makeRecord(Window2, window));
    records.append(makeRecord(Eof, {}));
    return records;
}

Record xlsBoundSheet(const QString& name, int sheet)
{
    QByteArray data;
    putU32(data, 0);  // the sheet's BOF offset, set when the stream is written
    putU8(data, 0);   // visible
    putU8(data, 0);   // worksheet
    Record record = makeRecord(BoundSheet, data + shortString(name));
    record.sheetEntry = sheet;
    return record;
}

QList<qsizetype> xlsSheetShares(qsizetype count, qsizetype firstRoom, qsizetype furtherHead)
{
    QList<qsizetype> shares{qMin(count, firstRoom)};
    for (qsizetype left = count - shares.first(); left > 0; left -= shares.last())
        shares.append(qMin<qsizetype>(left, MaxRows - furtherHead));
    return shares;
}

QStringList xlsFurtherSheetNames(int count, const QStringList& taken)
{
    QStringList names;
    for (int n = 2; names.size() < count; ++n) {
        const QString name = QStringLiteral("REPORT%1").arg(n);
        if (!taken.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

XlsOutcome xlsWriteFile(Ole2Entry root, const QString& path, const XlsRowProgress& progress)
{
    // Excel and LibreOffice write the Workbook stream first, and readers exist (libfreexl among
    // them) that find a small one only at the start of the container's mini stream.
    for (qsizetype i = 0; i < root.children.size(); ++i)
        if (root.children.at(i).name == QStringLiteral("Workbook"))
            root.children.move(i, 0);
    XlsOutcome outcome;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = path + QStringLiteral(": ") + file.errorString();
        return outcome;
    }
    if (!writeOle2(root, file, outcome.error)) {
        // Not committed: the save file takes its part-written copy away.
        if (progress.stopped())
            outcome = {XlsOutcome::Cancelled, {}};
        else
            outcome.error = path + QStringLiteral(": ") + outcome.error;
        return outcome;
    }
    if (!file.commit()) {
        outcome.error = path + QStringLiteral(": ") + file.errorString();
        return outcome;
    }
    outcome.result = XlsOutcome::Saved;
    return outcome;
}
