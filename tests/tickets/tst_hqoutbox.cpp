/*
 * Tests that a sale's headquarters announcement ("TK_ADD") and a deletion's ("TK_DEL") are written
 * to HQ_OUTBOX in the same transaction as the rows they announce. It also tests that the outbox
 * lease passes between workstations, one holder at a time. Each database test runs on both SQLite
 * and PostgreSQL through its data rows, with a fresh database per row. sellKept issues the ticket
 * range and then records it with a KeptAnnouncement, whose seqNo the later checks compare against
 * the stored outbox rows. The lease test drives claimLease and releaseLease with explicit clock
 * values rather than the real time.
 */
#include "saledb.h"
#include "testmain.h"
#include "tickets/deletesale.h"
#include "tickets/storeannouncement.h"
#include "tickets/hqoutbox.h"

#include <QTest>

namespace {

// Rows come in SeqNo order, so a TK_DEL kept after its sale's TK_ADD reads second, and a newly
// kept row reads Attempts 0.
const QString kOutbox = QStringLiteral("SELECT Command, TKBatch, StoreID, CmdData, Attempts FROM HQ_OUTBOX ORDER BY SeqNo");

// A sale of `count` G500 tickets from `first` of store `storeId`, issued, recorded with its "TK_ADD" kept.
RecordOutcome sellKept(SaleDb& db, TKHRecord& sale, const QString& first, int count, KeptAnnouncement& kept,
                       const QString& storeId = QStringLiteral("S001"))
{
    sale.CSNO = QStringLiteral("C1");
    sale.TKType = QStringLiteral("G500");
    sale.TKDscp = QStringLiteral("禮券500元");
    sale.TKNoB = TicketNo(first);
    // The last number is count - 1 steps past the first, counting in a five-character numeric
    // tail: "A00001" with count 5 ends at "A00005".
    sale.TKNoE = ticketNumberAt(sale.TKNoB, 5, count - 1);
    sale.TKDateS = StoredDate(QDate(2026, 12, 13));
    sale.TKValidDate = StoredDate(QDate(2027, 12, 13));
    sale.TKPrice = *Money::fromNumber(500);
    sale.TKCust = QStringLiteral("台北商行,總務部");
    sale.StoreID = storeId;
    // The range must be issued before it can be sold; a refused issue is reported as a write
    // failure and recordSale is never called.
    if (!db.issue(sale))
        return RecordOutcome::WriteFailed;
    // Passing &kept is what makes recordSale store the TK_ADD row and fill kept.seqNo; 5 is the
    // same tail length used for TKNoE above.
    return recordSale(db.ctx(), db.ctx().gConn, sale, QString(), 5, nullptr, {}, &kept);
}

}  // namespace

class TestHqOutbox : public QObject {
    Q_OBJECT
private slots:
    // The "TK_ADD" of a sale is stored with the sale or not at all: a refused ticket row or a refused
    // outbox row leaves neither.
    void keptWithTheSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusedTable");
        QTest::addColumn<QString>("refusedColumn");
        QTest::addColumn<QString>("refusedValue");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kindText = QString::fromLatin1(kind);
            QTest::newRow((k + ": kept").constData()) << kindText << QString() << QString() << QString();
            // "A00003" is the third of five tickets, so the refusal comes after earlier ticket
            // rows were already inserted, and the zero counts prove those are undone as well.
            QTest::newRow((k + ": ticket row refused").constData()) << kindText << "TK_I"
                                                                    << "TKNo"
                                                                    << "A00003";
            QTest::newRow((k + ": outbox row refused").constData()) << kindText << "HQ_OUTBOX"
                                                                    << "Command"
                                                                    << "TK_ADD";
        }
    }
    void keptWithTheSale()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusedTable);
        QFETCH(QString, refusedColumn);
        QFETCH(QString, refusedValue);
        QX_OPEN_SALE_DB(db, kind);
        if (!refusedTable.isEmpty())
            QVERIFY(db.refuseRow(refusedTable, refusedColumn, refusedValue));
        TKHRecord sale;
        // The shown dates are handed over as text in the form the screen showed them and reach the
        // announcement verbatim, not rebuilt from TKDateS and TKValidDate.
        KeptAnnouncement kept{ShownDates{QStringLiteral("115/12/13"), QStringLiteral("116/12/13")}};
        const RecordOutcome outcome = sellKept(db, sale, QStringLiteral("A00001"), 5, kept);
        if (!refusedTable.isEmpty()) {
            QCOMPARE(outcome, RecordOutcome::WriteFailed);
            // Either refusal ends the same way: no header, no ticket rows and no outbox row.
            QCOMPARE(db.count(QStringLiteral("TK_H")), 0);
            QCOMPARE(db.count(QStringLiteral("TK_I")), 0);
            QCOMPARE(db.count(QStringLiteral("HQ_OUTBOX")), 0);
            return;
        }
        QCOMPARE(outcome, RecordOutcome::Recorded);
        QVERIFY(kept.seqNo > 0);
        // The data headquarters gets: the stored sale, with the dates as the screen showed them.
        const QString announced = tkAddData(sale, kept.shown);
        // Exactly one row: the command, the sale's batch, its store, the data tkAddData builds
        // from the stored sale, and zero attempts.
        QCOMPARE(db.rows(kOutbox), QStringList{QStringLiteral("TK_ADD|%1|S001|%2|0").arg(sale.TKBatch, announced)});
        // Count 5, price 500 and amount 2500 (5 x 500); the ASCII comma in the customer name comes
        // out as a full-width comma, so it adds no field to the comma-separated data.
        QVERIFY(announced.contains(QStringLiteral(",115/12/13,116/12/13,5,500,2500,台北商行，總務部,S001,")));
        // The seqNo handed back names the very row that was stored.
        QCOMPARE(db.scalar(QStringLiteral("SELECT SeqNo FROM HQ_OUTBOX")).toLongLong(), kept.seqNo);
    }

    // A deletion of this store's sale keeps its "TK_DEL" behind the sale's "TK_ADD", in the deletion's own
    // transaction; another store's sale is not announced; a refused outbox row keeps the sale.
    void deletionKeptBehindItsSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("commands");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kindText = QString::fromLatin1(kind);
            QTest::newRow((k + ": this store's sale").constData())
                << kindText << "S001" << false << QStringList{QStringLiteral("TK_ADD"), QStringLiteral("TK_DEL")};
            QTest::newRow((k + ": another store's sale").constData())
                << kindText << "S002" << false << QStringList{QStringLiteral("TK_ADD")};
            QTest::newRow((k + ": outbox row refused").constData())
                << kindText << "S001" << true << QStringList{QStringLiteral("TK_ADD")};
        }
    }
    void deletionKeptBehindItsSale()
    {
        QFETCH(QString, kind);
        QFETCH(QString, storeId);
        QFETCH(bool, refused);
        QFETCH(QStringList, commands);
        QX_OPEN_SALE_DB(db, kind);
        // The workstation's store is S001, which decides whether the deleted sale counts as this
        // store's.
        db.ctx().gStoreID = QStringLiteral("S001");
        TKHRecord sale;
        KeptAnnouncement kept;
        QCOMPARE(sellKept(db, sale, QStringLiteral("A00001"), 3, kept, storeId), RecordOutcome::Recorded);
        if (refused)
            QVERIFY(db.refuseRow(QStringLiteral("HQ_OUTBOX"), QStringLiteral("Command"), QStringLiteral("TK_DEL")));
        // The sale is looked up by its RNo as text together with its type; an empty result would
        // stop the test here.
        const std::optional<SaleToDelete> read =
            readSaleToDelete(db.ctx(), db.ctx().gConn, QString::number(sale.RNo), sale.TKType);
        QVERIFY(read);
        qint64 delSeqNo = -1;
        // deleteSale returns true only when the deletion and its announcement commit together, and
        // delSeqNo receives the TK_DEL's SeqNo.
        QCOMPARE(deleteSale(db.ctx(), db.ctx().gConn, *read, sale.TKType, &delSeqNo), !refused);

        QCOMPARE(db.count(QStringLiteral("TK_H")), refused ? 1 : 0);
        // With the outbox row refused, all three ticket rows of the sale survive.
        QCOMPARE(db.count(QStringLiteral("TK_I")), refused ? 3 : 0);
        QCOMPARE(db.rows(QStringLiteral("SELECT Command FROM HQ_OUTBOX ORDER BY SeqNo")), commands);
        if (commands.size() == 2) {
            // The deletion's row is kept after the sale's, and its data is the batch followed by
            // this store's ID.
            QVERIFY(delSeqNo > kept.seqNo);
            QCOMPARE(db.rows(QStringLiteral("SELECT CmdData FROM HQ_OUTBOX WHERE Command = 'TK_DEL'")),
                     QStringList{sale.TKBatch + QStringLiteral(",S001")});
        } else if (!refused) {
            // No TK_DEL is kept for another store's sale, and delSeqNo is set to 0 rather than
            // left at its starting -1.
            QCOMPARE(delSeqNo, 0);
        }
    }

    // One workstation at a time holds the lease; its holder extends it; it passes on when given up or run out.
    void oneLeaseHolder_data() { addKinds(); }
    void oneLeaseHolder()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        // A second workstation: its own connection to the same database.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db.ctx().gConn, QStringLiteral("other"));
        QVERIFY(other.open());
        const QString a = QStringLiteral("ws-a/1"), b = QStringLiteral("ws-b/2");
        Failure failure;
        bool taken = false;
        const qint64 now = 1'800'000'000;
        // a takes the free lease at now for 120, so it runs to now + 120.
        QVERIFY(hqoutbox::claimLease(db.ctx().gConn, a, now, 120, taken, failure));
        QVERIFY(taken);
        QVERIFY(hqoutbox::claimLease(other, b, now + 1, 120, taken, failure));
        QVERIFY(!taken);
        // a's renewal at now + 100 moves the end of the lease to now + 220.
        QVERIFY(hqoutbox::claimLease(db.ctx().gConn, a, now + 100, 120, taken, failure));
        QVERIFY(taken);
        // Still held at the first expiry, since the holder extended it.
        QVERIFY(hqoutbox::claimLease(other, b, now + 121, 120, taken, failure));
        QVERIFY(!taken);
        // At now + 221 the extended lease has run out, so b takes it.
        QVERIFY(hqoutbox::claimLease(other, b, now + 221, 120, taken, failure));
        QVERIFY(taken);
        QVERIFY(hqoutbox::releaseLease(db.ctx().gConn, a, failure));  // a holds nothing now: b keeps it
        QVERIFY(hqoutbox::claimLease(db.ctx().gConn, a, now + 222, 120, taken, failure));
        QVERIFY(!taken);
        QVERIFY(hqoutbox::releaseLease(other, b, failure));
        // Once b gives it up, a gets it at once, without waiting for any expiry.
        QVERIFY(hqoutbox::claimLease(db.ctx().gConn, a, now + 223, 120, taken, failure));
        QVERIFY(taken);
        other.close();
        // The handle is dropped before removeDatabase, because Qt expects no live QSqlDatabase to
        // still use a connection it removes.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
};

QX_TEST_MAIN(TestHqOutbox)
#include "tst_hqoutbox.moc"
