/*
 * Checks that records holding stream offsets still point at the right records after a sheet moves.
 * The BOUNDSHEET entry is paired with its sheet's BOF through sheetEntry and sheetStart, and INDEX
 * holds offsets taken from a first read. The test grows the stream ahead of the sheet, writes and
 * reads it again, and follows each stored offset to the record it lands on.
 */
#include "reports/xlsrecords.h"
#include "testmain.h"

#include <QTest>

using namespace biff;

class tst_xlsrecords : public QObject {
    Q_OBJECT
private slots:
    // A sheet that moves in the stream (the sheet REPORT before it grew) keeps a row index
    // that points at its DEFCOLWIDTH and DBCELL records, and its BOUNDSHEET finds its BOF.
    void movedSheetsKeepTheirOffsets()
    {
        // A zero offset comes first, which the writer is expected to fill in, then two zero bytes
        // and the sheet name.
        QByteArray boundSheet;
        putU32(boundSheet, 0);
        putU16(boundSheet, 0);
        boundSheet += shortString(QStringLiteral("說明"));
        QList<Record> built{makeRecord(Bof, QByteArray(16, '\0')),
                            makeRecord(BoundSheet, boundSheet),
                            makeRecord(Eof, {}),
                            makeRecord(Bof, QByteArray(16, '\0')),
                            makeRecord(Index, QByteArray(20, '\0')),
                            makeRecord(0x0055, QByteArray(2, '\0')),
                            makeRecord(Row, QByteArray(16, '\0')),
                            makeRecord(DbCell, QByteArray(4, '\0')),
                            makeRecord(Eof, {})};
        // The same number on both records pairs this BOUNDSHEET with the BOF it must point at.
        built[1].sheetEntry = 0;
        built[3].sheetStart = 0;
        QByteArray stream = writeRecords(built);
        QList<Record> read;
        QVERIFY(readRecords(stream, read));
        // INDEX offsets are known only once the stream is laid out, so they come from where the
        // first read found each record.
        setU32(read[4].data, 12, quint32(read.at(5).readOffset));  // DEFCOLWIDTH
        setU32(read[4].data, 16, quint32(read.at(7).readOffset));  // DBCELL
        read[1].sheetEntry = 0;
        read[3].sheetStart = 0;

        // This 300-byte record pushes every sheet record further along, so each stored offset must
        // change.
        read.insert(2, makeRecord(0x00FC, QByteArray(300, 'x')));
        QList<Record> moved;
        QVERIFY(readRecords(writeRecords(read), moved));
        // Returns 0 when no record starts at the offset, so a stale offset fails the checks below.
        auto typeAt = [&](quint32 offset) {
            for (const Record& record : std::as_const(moved))
                if (record.readOffset == offset)
                    return record.type;
            return quint16(0);
        };
        QCOMPARE(typeAt(u32(moved.at(1).data, 0)), quint16(Bof));
        QCOMPARE(typeAt(u32(moved.at(5).data, 12)), quint16(0x0055));
        QCOMPARE(typeAt(u32(moved.at(5).data, 16)), quint16(DbCell));
    }
};

QX_TEST_MAIN(tst_xlsrecords)
#include "tst_xlsrecords.moc"
