#include "reports/xlsbuild.h"

#include "db/sqlliterals.h"
#include "reports/filebytes.h"
#include "reports/ole2file.h"
#include "reports/xlssharedstrings.h"

using namespace biff;

namespace {
constexpr int MaxCellChars = 32767;
}

QString xlsCellText(const QString& cell)
{
    const QString literal = QuotStr(cell);
    return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")).left(MaxCellChars);
}

XlsCells xlsTextCells(const QList<QStringList>& rows, qsizetype from, qsizetype count, int firstRow, int columns, quint16 xf,
                      XlsSharedStrings& strings)
{
    XlsCells cells;
    for (qsizetype r = 0; r < count; ++r) {
        const QStringList& row = rows.at(from + r);
        const int sheetRow = firstRow + int(r);
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const QString text = xlsCellText(row.at(c));
            if (text.isEmpty())
                continue;
            QByteArray data;
            putU16(data, quint16(sheetRow));
            putU16(data, quint16(c));
            putU16(data, xf);
            putU32(data, strings.use(text));
            cells.records.append(makeRecord(LabelSst, data));
            cells.lastRow = sheetRow;
            cells.lastColumn = qMax(cells.lastColumn, c);
        }
    }
    return cells;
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

QList<Record> xlsWorksheet(const XlsCells& cells, int sheet, bool selected)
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
    records += cells.records;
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

XlsCells xlsFurtherSheetCells(const QList<QStringList>& head, const QList<QStringList>& rows, qsizetype from, qsizetype count,
                              int columns, quint16 xf, XlsSharedStrings& strings)
{
    const QList<QStringList> sheetRows = head + rows.mid(from, count);
    return xlsTextCells(sheetRows, 0, sheetRows.size(), 0, columns, xf, strings);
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

XlsOutcome xlsWriteFile(Ole2Entry root, const QString& path)
{
    // Excel and LibreOffice write the Workbook stream first, and readers exist (libfreexl among
    // them) that find a small one only at the start of the container's mini stream.
    for (qsizetype i = 0; i < root.children.size(); ++i)
        if (root.children.at(i).name == QStringLiteral("Workbook"))
            root.children.move(i, 0);
    XlsOutcome outcome;
    QByteArray bytes;
    if (writeOle2(root, bytes, outcome.error) && writeFileBytes(path, bytes, outcome.error))
        outcome.result = XlsOutcome::Saved;
    return outcome;
}
