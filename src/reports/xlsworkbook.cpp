/*
 * Writes a new Excel 97-2003 workbook holding the export. saveNewWorkbook splits the F-row and the
 * table rows over REPORT and any further sheets, and passes every cell through one shared string
 * table. Only then does it lay out the Workbook stream: the globals from globalsBeforeSheets, one
 * BOUNDSHEET per sheet, the string table at its computed offset, the globals' EOF and the
 * worksheets. That stream becomes the only child of a new OLE2 root, written by xlsWriteFile.
 */
#include "reports/xlsworkbook.h"

#include "reports/exporttable.h"
#include "reports/ole2file.h"
#include "reports/xlsbuild.h"
#include "reports/xlssharedstrings.h"

using namespace biff;

namespace {

// Cells take the default cell format, the sixteenth XF record.
constexpr quint16 CellXf = 15;

// All four FONT records of the globals are built from this one layout.
QByteArray fontData()
{
    QByteArray data;
    putU16(data, 240);     // 12 point, in twentieths
    putU16(data, 0);       // regular
    putU16(data, 0x7FFF);  // automatic colour
    putU16(data, 400);     // normal weight
    putU16(data, 0);
    putU8(data, 0);
    putU8(data, 0);
    putU8(data, 136);  // Big5 character set
    putU8(data, 0);
    return data + shortString(QStringLiteral("新細明體"));
}

// `style` picks between a style XF and a cell XF of the Normal style; both use font 0 and no
// borders.
QByteArray xfData(bool style, quint8 usedAttributes)
{
    QByteArray data;
    putU16(data, 0);                        // font
    putU16(data, 0);                        // number format General
    putU16(data, style ? 0xFFF5 : 0x0001);  // locked; a style, or a cell of the Normal style
    putU8(data, 0x20);                      // aligned at the bottom
    putU8(data, 0);
    putU8(data, 0);
    putU8(data, usedAttributes);
    putU32(data, 0);  // no borders
    putU32(data, 0);
    putU16(data, 0x20C0);  // automatic pattern colours
    return data;
}

// Record order sets the XF numbers. XF 0 and the style XFs 1..14 come first, so the one cell XF
// lands at index 15, the number CellXf names.
QList<Record> globalsBeforeSheets()
{
    QByteArray bof;
    putU16(bof, 0x0600);
    putU16(bof, GlobalsKind);
    putU16(bof, 0x0DBB);
    putU16(bof, 0x07CC);
    putU32(bof, 0x000000C1);
    putU32(bof, 0x00000006);
    QByteArray codePage;
    putU16(codePage, 1200);  // strings are UTF-16
    QByteArray window;
    for (quint16 value : {0, 0, 15360, 9000, 0x0038, 0, 0, 1, 600})
        putU16(window, value);
    QList<Record> records{makeRecord(Bof, bof), makeRecord(CodePage, codePage), makeRecord(Window1, window)};
    // Font index 4 does not exist in BIFF; four records cover 0 .. 3.
    for (int i = 0; i < 4; ++i)
        records.append(makeRecord(Font, fontData()));
    records.append(makeRecord(Xf, xfData(true, 0x00)));
    for (int i = 1; i < 15; ++i)
        records.append(makeRecord(Xf, xfData(true, 0xF4)));
    records.append(makeRecord(Xf, xfData(false, 0x00)));
    QByteArray normalStyle;
    putU16(normalStyle, 0x8000);  // built-in style of XF 0
    putU8(normalStyle, 0);        // Normal
    putU8(normalStyle, 0xFF);
    records.append(makeRecord(Style, normalStyle));
    return records;
}

}  // namespace

XlsOutcome saveNewWorkbook(const ExportTable& table, const QString& path, const ExportProgress& progress)
{
    // The column check comes before any work, so a table that is too wide writes nothing.
    const int columns = table.columnCount();
    if (columns > MaxColumns)
        return {XlsOutcome::Failed, QStringLiteral("%1 columns do not fit a sheet of %2").arg(columns).arg(MaxColumns)};
    QStringList names;
    // Example: 3 columns give the F-row F0, F1, F2.
    for (int c = 0; c < columns; ++c)
        names << QStringLiteral("F%1").arg(c);
    const QList<QStringList> nameRow{names};
    const QList<QStringList>& rows = table.rows();

    // The F-row, then the table rows; further sheets start like REPORT, with the F-row and the
    // report's title line.
    const qsizetype head = 1 + qMin<qsizetype>(1, rows.size());
    // The F-row counts as a table row in the split, so REPORT's share covers it. Example: with
    // shares.first() at 65536, REPORT gets the F-row and table rows 0..65534, and the next sheet
    // goes on at row 65535 after its F-row and title line.
    const QList<qsizetype> shares = xlsSheetShares(1 + rows.size(), MaxRows, head);
    QList<XlsCells> sheets;
    sheets.append(
        XlsCells{.runs = {{&nameRow, 0, 1}, {&rows, 0, shares.first() - 1}}, .firstRow = 0, .columns = columns, .xf = CellXf});
    qsizetype from = shares.first() - 1;
    for (int s = 1; s < shares.size(); ++s) {
        sheets.append(XlsCells{.runs = {{&nameRow, 0, 1}, {&rows, 0, head - 1}, {&rows, from, shares.at(s)}},
                               .firstRow = 0,
                               .columns = columns,
                               .xf = CellXf});
        from += shares.at(s);
    }
    XlsRowProgress rowProgress(progress, xlsRowCount(sheets));
    XlsSharedStrings strings;
    // All strings are numbered before any record is built, because the SST is written ahead of the
    // sheets that use it. A stop asked here returns Cancelled before the file is written.
    for (XlsCells& cells : sheets)
        if (!xlsCountCells(cells, strings, rowProgress))
            return {XlsOutcome::Cancelled, {}};

    const QStringList sheetNames = QStringList{QStringLiteral("REPORT")} + xlsFurtherSheetNames(int(shares.size()) - 1, {});
    QList<Record> records = globalsBeforeSheets();
    for (int s = 0; s < sheetNames.size(); ++s)
        records.append(xlsBoundSheet(sheetNames.at(s), s));
    // The SST starts right after the globals and BOUNDSHEET records built so far; its EXTSST index
    // needs that offset.
    qint64 sstOffset = 0;
    for (const Record& record : records)
        sstOffset += recordSize(record);
    records += strings.records(sstOffset);
    records.append(makeRecord(Eof, {}));
    for (int s = 0; s < sheets.size(); ++s)
        records += xlsWorksheet(sheets.at(s), rowProgress, s, s == 0);

    Ole2Entry workbook;
    workbook.name = QStringLiteral("Workbook");
    // The writer refers to `records`, which stays alive until xlsWriteFile returns.
    workbook.write = [&records](const ByteSink& sink) { return writeRecords(records, sink); };
    Ole2Entry root;
    root.isStorage = true;
    root.classId = QByteArray::fromHex("2008020000000000c000000000000046");  // an Excel 97-2003 workbook
    root.children.append(workbook);
    return xlsWriteFile(root, path, rowProgress);
}
