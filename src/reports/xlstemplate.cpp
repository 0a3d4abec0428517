/*
 * Fills a copy of an Excel 97-2003 workbook with the export's rows. TemplateFill::run opens the
 * template's OLE2 file and Workbook stream, then reads its globals (sheets, cell formats, shared
 * strings, TABID) and its sheet REPORT, noting the indexes of the records it will change. filled()
 * passes all new cells through the shared string table and builds any further sheets. It then
 * copies the record list with the new SST, extra TABID and BOUNDSHEET entries, a widened
 * DIMENSIONS and the new cells inserted. The Workbook stream is replaced by a writer of that list;
 * the other streams keep their data.
 */
#include "reports/xlsworkbook.h"

#include "reports/exporttable.h"
#include "reports/ole2file.h"
#include "reports/xlsbuild.h"
#include "reports/xlssharedstrings.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <optional>

using namespace biff;

namespace {

// Cell records, each with its row number in its first two bytes; readReport takes the last used
// row from them.
bool isCell(quint16 type)
{
    switch (type) {
    case Blank:
    case MulBlank:
    case Number:
    case Rk:
    case MulRk:
    case Label:
    case LabelSst:
    case RString:
    case BoolErr:
    case Formula:
        return true;
    default:
        return false;
    }
}

// Records that belong to the cell table of a sheet, which new cells follow.
bool isCellTable(quint16 type)
{
    return isCell(type) || type == Row || type == DbCell || type == String || type == SharedFormula || type == Array
        || type == Table;
}

// One BOUNDSHEET of the globals, with the record indexes of its substream; -1 means not found yet.
struct SheetEntry {
    QString name;
    bool worksheet = false;
    qsizetype bof = -1;  // record index of the sheet's BOF
    qsizetype eof = -1;  // and of its own EOF
};

// The sheet REPORT of a template, as the filling needs it.
struct ReportSheet {
    // Record index of REPORT's DIMENSIONS, which must exist for the fill to go on.
    qsizetype dimensions = -1;
    qsizetype cellsEnd = -1;  // new cells go after this record
    QSet<qsizetype> dropped;  // INDEX and DBCELL: their offsets would be wrong once rows are added
    // Highest row of any existing cell; -1 when REPORT has none, so new rows start at row 0.
    int lastRow = -1;
};

class TemplateFill {
public:
    // Keeps references to the table and the progress, so both must outlive the fill.
    TemplateFill(const ExportTable& table, const QString& templatePath, const ExportProgress& progress)
        : m_table(table)
        , m_templatePath(templatePath)
        , m_progress(progress)
    {}

    // The steps run in a fixed order: the column check before any file is touched, then open() and
    // its readers, then filled(), then the write. Once filled() succeeds, `progress` has been
    // created and can be dereferenced.
    XlsOutcome run(const QString& path)
    {
        if (m_table.columnCount() > MaxColumns)
            return {XlsOutcome::Failed,
                    QStringLiteral("%1 columns do not fit a sheet of %2").arg(m_table.columnCount()).arg(MaxColumns)};
        QString why;
        if (!open(why))
            return {XlsOutcome::CannotOpen, m_templatePath + QStringLiteral(": ") + why};
        std::optional<XlsRowProgress> progress;
        QList<Record> records;
        if (!filled(records, progress))
            return {XlsOutcome::Cancelled, {}};
        // The bytes read are dropped and a writer is set instead, so the Workbook stream is
        // produced from `records` while the file is written. The lambda holds `records` by
        // reference, which stays alive until xlsWriteFile returns.
        m_workbook->data.clear();
        m_workbook->write = [&records](const ByteSink& sink) { return writeRecords(records, sink); };
        return xlsWriteFile(m_root, path, *progress);
    }

private:
    bool open(QString& why)
    {
        QFile file(m_templatePath);
        if (!file.open(QIODevice::ReadOnly)) {
            why = file.errorString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty()) {
            why = QStringLiteral("empty file");
            return false;
        }
        if (!readOle2(bytes, m_root, why))
            return false;
        m_workbook = m_root.child(QStringLiteral("Workbook"));
        // The first record must be a BOF of BIFF version 0x0600 marked as workbook globals.
        // Anything else is refused, as is a storage or a stream that cannot be split into records.
        if (!m_workbook || m_workbook->isStorage || !readRecords(m_workbook->data, m_records) || m_records.isEmpty()
            || m_records.first().type != Bof || m_records.first().data.size() < 4 || u16(m_records.first().data, 0) != 0x0600
            || u16(m_records.first().data, 2) != GlobalsKind) {
            why = QStringLiteral("no Excel 97-2003 workbook");
            return false;
        }
        // readReport depends on the sheet list that readGlobals builds.
        return readGlobals(why) && readReport(why);
    }

    bool readGlobals(QString& why)
    {
        QList<int> cellXfs;
        int xfCount = 0;
        // Maps each record's offset in the stream read to its index, so the offset a BOUNDSHEET
        // stores leads to its sheet's BOF.
        QHash<qint64, qsizetype> byOffset;
        for (qsizetype i = 0; i < m_records.size(); ++i)
            byOffset.insert(m_records.at(i).readOffset, i);
        // Only the globals are scanned: the loop stops at the first EOF.
        for (qsizetype i = 0; i < m_records.size() && m_globalsEof < 0; ++i) {
            Record& record = m_records[i];
            if (record.type == FilePass) {
                why = QStringLiteral("the workbook is protected by a password");
                return false;
            }
            // BOUNDSHEET data holds the BOF offset in bytes 0..3, the sheet type in byte 5 (0 for
            // a worksheet) and the name from byte 6.
            if (record.type == BoundSheet && record.data.size() >= 8) {
                SheetEntry sheet;
                sheet.name = readShortString(record.data, 6);
                sheet.worksheet = record.data.at(5) == 0;
                sheet.bof = byOffset.value(u32(record.data, 0), -1);
                if (sheet.bof < 0 || m_records.at(sheet.bof).type != Bof || !findEof(sheet)) {
                    why = QStringLiteral("sheet %1 is damaged").arg(sheet.name);
                    return false;
                }
                // The BOUNDSHEET and the sheet's BOF are both tagged with the sheet's number in
                // m_sheets, which links the pair.
                record.sheetEntry = int(m_sheets.size());
                m_records[sheet.bof].sheetStart = int(m_sheets.size());
                m_lastBoundSheet = i;
                m_sheets.append(sheet);
            } else if (record.type == TabId) {
                m_tabId = i;
            } else if (record.type == Xf) {
                // XFs without bit 0x0004 in the field at offset 4 are cell XFs. xfCount numbers
                // every XF, so cellXfs holds the XF numbers of cell XFs.
                if (record.data.size() >= 6 && !(u16(record.data, 4) & 0x0004))
                    cellXfs.append(xfCount);
                ++xfCount;
            } else if (record.type == Sst && !readStrings(i, why)) {
                return false;
            } else if (record.type == Eof) {
                m_globalsEof = i;
            }
        }
        if (m_globalsEof < 0 || cellXfs.isEmpty()) {
            why = QStringLiteral("the workbook is damaged");
            return false;
        }
        // New cells take the default cell format, the sixteenth XF, as a new cell typed in would.
        m_cellXf = quint16(cellXfs.contains(15) ? 15 : cellXfs.first());
        return true;
    }

    // Depth counting lets charts embedded in the sheet pass with their own BOF and EOF. The
    // sheet's BOF makes depth 1, and the EOF that brings depth back to 0 is the sheet's own.
    bool findEof(SheetEntry& sheet) const
    {
        int depth = 0;
        for (qsizetype i = sheet.bof; i < m_records.size(); ++i) {
            if (m_records.at(i).type == Bof)
                ++depth;
            else if (m_records.at(i).type == Eof && --depth == 0) {
                sheet.eof = i;
                return true;
            }
        }
        return false;
    }

    // Collects the SST data and every CONTINUE right after it for XlsSharedStrings::read. An
    // EXTSST directly after also joins the range, so [m_sst, m_sstEnd) covers each record that
    // filled() replaces with the new table.
    bool readStrings(qsizetype sst, QString& why)
    {
        QList<QByteArray> parts{m_records.at(sst).data};
        qsizetype end = sst + 1;
        while (end < m_records.size() && m_records.at(end).type == Continue)
            parts.append(m_records.at(end++).data);
        if (end < m_records.size() && m_records.at(end).type == ExtSst)
            ++end;
        if (!m_strings.read(parts)) {
            why = QStringLiteral("the shared strings are damaged");
            return false;
        }
        m_sst = sst;
        m_sstEnd = end;
        return true;
    }

    bool readReport(QString& why)
    {
        // There is no break: when several worksheets match REPORT regardless of case, the last one
        // is used. The pointer into m_sheets stays valid because the list is not changed
        // afterwards.
        for (const SheetEntry& sheet : std::as_const(m_sheets))
            if (sheet.worksheet && sheet.name.compare(QStringLiteral("REPORT"), Qt::CaseInsensitive) == 0)
                m_reportEntry = &sheet;
        if (!m_reportEntry) {
            why = QStringLiteral("no sheet REPORT");
            return false;
        }
        int depth = 0;
        for (qsizetype i = m_reportEntry->bof; i < m_reportEntry->eof; ++i) {
            const Record& record = m_records.at(i);
            if (record.type == Bof)
                ++depth;
            else if (record.type == Eof)
                --depth;
            // Records at depth 1 are REPORT's own; a deeper BOF opens an embedded substream whose
            // records are skipped.
            if (depth != 1)
                continue;  // a chart inside the sheet
            if (record.type == Dimensions && record.data.size() >= 12)
                m_report.dimensions = i;
            else if (record.type == Index || record.type == DbCell)
                m_report.dropped.insert(i);
            // cellsEnd ends on the last cell-table record, so new cells come after existing rows,
            // strings and formulas.
            if (isCellTable(record.type))
                m_report.cellsEnd = i;
            if (isCell(record.type) && record.data.size() >= 4)
                m_report.lastRow = qMax<int>(m_report.lastRow, u16(record.data, 0));
        }
        if (m_report.dimensions < 0) {
            why = QStringLiteral("sheet REPORT is damaged");
            return false;
        }
        // A sheet with no cell table gets its new cells right after DIMENSIONS.
        if (m_report.cellsEnd < 0)
            m_report.cellsEnd = m_report.dimensions;
        return true;
    }

    // The records of the filled workbook, its new cells still to be written; false when the
    // progress said stop while they were counted.
    bool filled(QList<Record>& out, std::optional<XlsRowProgress>& progress)
    {
        // Example: a template whose last used row is 9 gets new rows from row 10 on.
        const int firstRow = m_report.lastRow + 1;
        const QList<QStringList>& rows = m_table.rows();
        const int columns = m_table.columnCount();
        // Further sheets start with the report's title line, as the rows on REPORT do.
        const qsizetype head = qMin<qsizetype>(1, rows.size());
        // shares.first() is the number of table rows REPORT takes. Each later share is the number
        // of further rows a further sheet takes after repeating the `head` title line.
        const QList<qsizetype> shares = xlsSheetShares(rows.size(), MaxRows - firstRow, head);
        m_cells.append(XlsCells{.runs = {{&rows, 0, shares.first()}}, .firstRow = firstRow, .columns = columns, .xf = m_cellXf});
        qsizetype from = shares.first();
        for (int s = 1; s < shares.size(); ++s) {
            m_cells.append(XlsCells{
                .runs = {{&rows, 0, head}, {&rows, from, shares.at(s)}}, .firstRow = 0, .columns = columns, .xf = m_cellXf});
            from += shares.at(s);
        }
        // Every cell passes through m_strings before any record is built, because the new SST is
        // written among the globals, ahead of every sheet whose cells refer to it. A stop asked
        // during this counting returns false.
        progress.emplace(m_progress, xlsRowCount(m_cells));
        for (XlsCells& cells : m_cells)
            if (!xlsCountCells(cells, m_strings, *progress))
                return false;
        QStringList taken;
        for (const SheetEntry& sheet : std::as_const(m_sheets))
            taken << sheet.name;
        const QStringList furtherNames = xlsFurtherSheetNames(int(shares.size()) - 1, taken);
        QList<Record> further;
        // Further sheets are numbered after the template's own; with 3 template sheets they get
        // indexes 3, 4 and so on.
        for (int s = 1; s < m_cells.size(); ++s)
            further += xlsWorksheet(m_cells.at(s), *progress, int(m_sheets.size()) + s - 1, false);

        const XlsCells& reportCells = m_cells.first();
        for (qsizetype i = 0; i <= m_globalsEof; ++i) {
            // The new table takes the old SST's place, or goes just before the globals' EOF when
            // the template had none. streamSize(out) is its starting offset because `out` holds
            // exactly the records before it.
            if (i == m_sst || (m_sst < 0 && i == m_globalsEof))
                out += m_strings.records(streamSize(out));
            // Skips the old SST, its CONTINUE records and EXTSST; with no SST both bounds are -1
            // and nothing is skipped.
            if (i >= m_sst && i < m_sstEnd)
                continue;
            out.append(m_records.at(i));
            if (i == m_tabId)
                addTabIds(out.last(), int(furtherNames.size()));
            // New BOUNDSHEET entries go right after the last existing one, in the order of
            // furtherNames.
            if (i == m_lastBoundSheet)
                for (int s = 0; s < furtherNames.size(); ++s)
                    out.append(xlsBoundSheet(furtherNames.at(s), int(m_sheets.size()) + s));
        }
        for (qsizetype i = m_globalsEof + 1; i < m_records.size(); ++i) {
            // Only REPORT's INDEX and DBCELL records are dropped; other sheets keep theirs.
            if (m_report.dropped.contains(i))
                continue;
            out.append(m_records.at(i));
            if (i == m_report.dimensions)
                widenDimensions(out.last().data, firstRow, reportCells);
            if (i == m_report.cellsEnd)
                out.append(xlsCellRecords(reportCells, *progress));
        }
        // Further sheets follow all of the template's sheets, at the end of the stream.
        out += further;
        return true;
    }

    static qint64 streamSize(const QList<Record>& records)
    {
        qint64 size = 0;
        for (const Record& record : records)
            size += recordSize(record);
        return size;
    }

    // The used range grown by the appended cells (new rows lie below, new columns start at 0).
    static void widenDimensions(QByteArray& data, int firstRow, const XlsCells& cells)
    {
        if (cells.lastRow < 0)
            return;
        // DIMENSIONS holds the first row and the row after the last (32 bits each), then the first
        // column and the column after the last (16 bits each). A range whose end does not pass its
        // start counts as empty.
        const bool empty = u32(data, 4) <= u32(data, 0) || u16(data, 10) <= u16(data, 8);
        const int rowFrom = empty ? firstRow : int(qMin(u32(data, 0), quint32(firstRow)));
        // Example: rows 0..4 and columns 0..3 (stored as 0, 5, 0, 4) with new cells on rows 5..104
        // up to column 6 become rows 0..104 and columns 0..6.
        const int lastColumn = empty ? cells.lastColumn : qMax(int(u16(data, 10)) - 1, cells.lastColumn);
        // The bytes from offset 14 on are kept as they were.
        data = xlsDimensions(rowFrom, cells.lastRow, 0, lastColumn) + data.mid(14);
    }

    // Each new sheet gets an ID one above the highest present: IDs 1, 2, 3 plus two new sheets
    // give 4 and 5.
    static void addTabIds(Record& tabId, int count)
    {
        quint16 next = 0;
        for (qsizetype pos = 0; pos + 2 <= tabId.data.size(); pos += 2)
            next = qMax<quint16>(next, u16(tabId.data, pos));
        for (int i = 0; i < count; ++i)
            putU16(tabId.data, ++next);
    }

    const ExportTable& m_table;
    QString m_templatePath;
    const ExportProgress& m_progress;
    QList<XlsCells> m_cells;  // REPORT's new cells, then those of each further sheet
    Ole2Entry m_root;
    Ole2Entry* m_workbook = nullptr;
    QList<Record> m_records;
    QList<SheetEntry> m_sheets;
    // Points into m_sheets once readReport has found REPORT.
    const SheetEntry* m_reportEntry = nullptr;
    ReportSheet m_report;
    XlsSharedStrings m_strings;
    // Record indexes found while reading; -1 while not found.
    qsizetype m_globalsEof = -1;
    qsizetype m_lastBoundSheet = -1;
    qsizetype m_tabId = -1;
    qsizetype m_sst = -1;
    qsizetype m_sstEnd = -1;
    quint16 m_cellXf = 0;
};

}  // namespace

XlsOutcome saveIntoTemplate(const ExportTable& table, const QString& templatePath, const QString& path,
                            const ExportProgress& progress)
{
    return TemplateFill(table, templatePath, progress).run(path);
}
