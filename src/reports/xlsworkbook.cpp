#include "reports/xlsworkbook.h"

#include "reports/exporttable.h"
#include "reports/ole2file.h"
#include "reports/xlsbuild.h"
#include "reports/xlssharedstrings.h"

using namespace biff;

namespace {

// Cells take the default cell format, the sixteenth XF record.
constexpr quint16 CellXf = 15;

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

XlsOutcome saveNewWorkbook(const ExportTable& table, const QString& path)
{
    const int columns = table.columnCount();
    if (columns > MaxColumns)
        return {XlsOutcome::Failed, QStringLiteral("%1 columns do not fit a sheet of %2").arg(columns).arg(MaxColumns)};
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QStringLiteral("F%1").arg(c);
    const QList<QStringList> rows = QList<QStringList>{names} + table.rows();

    // Further sheets start like REPORT: the F-row and the report's title line.
    const QList<QStringList> head = rows.mid(0, 2);
    const QList<qsizetype> shares = xlsSheetShares(rows.size(), MaxRows, head.size());
    const QStringList sheetNames = QStringList{QStringLiteral("REPORT")} + xlsFurtherSheetNames(int(shares.size()) - 1, {});
    XlsSharedStrings strings;
    QList<Record> sheets = xlsWorksheet(xlsTextCells(rows, 0, shares.first(), 0, columns, CellXf, strings), 0, true);
    qsizetype from = shares.first();
    for (int s = 1; s < shares.size(); ++s) {
        sheets += xlsWorksheet(xlsFurtherSheetCells(head, rows, from, shares.at(s), columns, CellXf, strings), s, false);
        from += shares.at(s);
    }

    QList<Record> records = globalsBeforeSheets();
    for (int s = 0; s < sheetNames.size(); ++s)
        records.append(xlsBoundSheet(sheetNames.at(s), s));
    qint64 sstOffset = 0;
    for (const Record& record : records)
        sstOffset += recordSize(record);
    records += strings.records(sstOffset);
    records.append(makeRecord(Eof, {}));
    records += sheets;

    Ole2Entry root;
    root.isStorage = true;
    root.classId = QByteArray::fromHex("2008020000000000c000000000000046");  // an Excel 97-2003 workbook
    root.children.append(Ole2Entry{QStringLiteral("Workbook"), false, writeRecords(records), {}, {}});
    return xlsWriteFile(root, path);
}
