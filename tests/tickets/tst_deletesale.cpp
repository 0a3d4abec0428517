/*
 * Exercises deleting a ticket sale on both a SQLite and a PostgreSQL database built by SaleDb.
 * readSaleToDelete first reads the sale header and counts its ticket rows, and its result is then
 * handed to deleteSale, which removes the sale and writes an application log row. Neither function
 * raises a message itself: a failure comes back in a Failure, the test passes it to ShowErr, and
 * the boxes recorded in db.home.ui are checked for the procedure named as the cause. The failure
 * cases compare snapshots of every affected table taken before and after the call.
 */
#include "frame/errlog.h"
#include "saledb.h"
#include "testmain.h"
#include "tickets/deletesale.h"

#include <QTest>

namespace {

// Everything a deletion may touch, to compare before and after.
QStringList tables(SaleDb& db)
{
    // Each table is read in a fixed order, so two snapshots compare equal only when no row was
    // added, removed or changed. xxAPLOG is included so that a log row left behind by a failed
    // deletion would show up as a difference.
    return db.rows(QStringLiteral("SELECT * FROM TK_H ORDER BY RNo")) + db.rows(QStringLiteral("SELECT * FROM TK_I ORDER BY RNo"))
        + db.rows(QStringLiteral("SELECT * FROM xxAPLOG"));
}

QString boxText(SaleDb& db, int box)
{
    // value() yields a default-constructed entry for an index past the end, so a missing box gives
    // an empty text instead of an out-of-range access.
    return db.home.ui.boxes.value(box).text;
}

}  // namespace

class TestDeleteSale : public QObject {
    Q_OBJECT
private slots:
    // The counts of the question: the sale's ticket rows by sale number, shown type and store, and those used.
    void readsSaleAndCounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shownType");
        QTest::addColumn<qint64>("tickets");
        QTest::addColumn<qint64>("used");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            // With G500 shown, the stored type, all ten rows of the sale count and four are used:
            // A00002, A00005 and A00010 by their use date, and A00007 by its using store. C00001
            // is also used but belongs to another sale. With G100 shown nothing matches, so both
            // counts are zero.
            QTest::newRow((k + ": stored type shown").constData())
                << QString::fromLatin1(kind) << "G500" << qint64(10) << qint64(4);
            QTest::newRow((k + ": other type shown").constData())
                << QString::fromLatin1(kind) << "G100" << qint64(0) << qint64(0);
        }
    }
    void readsSaleAndCounts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shownType);
        QFETCH(qint64, tickets);
        QFETCH(qint64, used);
        QX_OPEN_SALE_DB(db, kind);
        // Sells ten tickets from A00001, so the last number read back must be A00010.
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        // Neighbours that share the sale number, or the store and type, do not count.
        db.sell(QStringLiteral("B00001"), 4, 5, 50, QStringLiteral("S002"));
        // The S002 sale's four rows are given this sale's batch and a use date. A count that
        // ignored the store would therefore report 14 tickets and 8 used instead of 10 and 4.
        QVERIFY(db.exec(QStringLiteral("UPDATE TK_I SET TKBatch = '") + sale.TKBatch
                        + QStringLiteral("', TKDateU = '2027-01-01' WHERE StoreID = 'S002'")));
        db.sell(QStringLiteral("C00001"), 2, 5);
        QVERIFY(db.exec(QStringLiteral("UPDATE TK_I SET TKDateU = '2027-01-02' WHERE TKNo IN ('A00002', 'A00005', 'A00010', "
                                       "'C00001')")));
        // A using store alone marks a ticket used as well.
        QVERIFY(db.exec(QStringLiteral("UPDATE TK_I SET UStoreID = 'S009' WHERE TKNo = 'A00007'")));

        // The record number goes in as text, and read->rno must come back as exactly that text.
        const std::optional<SaleToDelete> read = readSaleToDelete(db.ctx(), db.ctx().gConn, QString::number(sale.RNo), shownType);
        QVERIFY(read);
        QCOMPARE(read->rno, QString::number(sale.RNo));
        QCOMPARE(QStringList({read->tkBatch, read->tkType, read->tkNoB, read->tkNoE, read->storeId}),
                 QStringList({sale.TKBatch, QStringLiteral("G500"), QStringLiteral("A00001"), QStringLiteral("A00010"),
                              QStringLiteral("S001")}));
        QCOMPARE(read->tickets, tickets);
        QCOMPARE(read->used, used);
        // A successful read must not raise a box either.
        QVERIFY(db.home.ui.boxes.isEmpty());
    }

    // No sale: an empty record number ends quietly; a sale gone meanwhile, or a failed read, is shown under
    // ExecDelete. Nothing is deleted.
    void saleNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("rno");      // "sale": the recorded one
        QTest::addColumn<QString>("prepare");  // statement run first
        QTest::addColumn<bool>("shown");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kd = QString::fromLatin1(kind);
            // The empty record number is the only row in which no failure is recorded, so nothing
            // is shown afterwards.
            QTest::newRow((k + ": empty record number").constData()) << kd << ""
                                                                     << "" << false;
            // Removing every header leaves the ticket rows in place, but the recorded record
            // number no longer finds its sale.
            QTest::newRow((k + ": deleted by another workstation").constData()) << kd << "sale"
                                                                                << "DELETE FROM TK_H" << true;
            QTest::newRow((k + ": never stored").constData()) << kd << "9999"
                                                              << "" << true;
            // Renaming TK_I lets the header read succeed, so the failure comes from counting the
            // ticket rows.
            QTest::newRow((k + ": ticket count fails").constData()) << kd << "sale"
                                                                    << "ALTER TABLE TK_I RENAME TO TK_I_away" << true;
        }
    }
    void saleNotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, rno);
        QFETCH(QString, prepare);
        QFETCH(bool, shown);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        if (!prepare.isEmpty())
            QVERIFY(db.exec(prepare));
        const qint64 sales = db.count(QStringLiteral("TK_H"));
        Failure failure;
        QVERIFY(!readSaleToDelete(db.ctx(), db.ctx().gConn, rno == QStringLiteral("sale") ? QString::number(sale.RNo) : rno,
                                  QStringLiteral("G500"), &failure));
        // Handed back, shown by the screen as the screen shows it.
        QVERIFY(db.home.ui.boxes.isEmpty());
        // A failure must be recorded exactly when a box is expected; the empty record number must
        // leave it empty.
        QCOMPARE(!failure.isEmpty(), shown);
        if (shown)
            ShowErr(db.ctx(), failure);
        // ShowErr raises a single box for the handed-back failure.
        QCOMPARE(db.home.ui.boxes.size(), shown ? 1 : 0);
        if (shown)
            QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), boxText(db, 0), QStringLiteral("ExecDelete"));
        // No failed read may remove a header row.
        QCOMPARE(db.count(QStringLiteral("TK_H")), sales);
    }

    // The sale's header and ticket rows go, with an application log row; other sales stay.
    void deletesSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tickets");  // 0: a sale without ticket rows
        for (const char* kind : {"sqlite", "postgres"}) {
            QTest::newRow((QByteArray(kind) + ": 10 tickets").constData()) << QString::fromLatin1(kind) << 10;
            QTest::newRow((QByteArray(kind) + ": no ticket rows").constData()) << QString::fromLatin1(kind) << 0;
        }
    }
    void deletesSale()
    {
        QFETCH(QString, kind);
        QFETCH(int, tickets);
        QX_OPEN_SALE_DB(db, kind);
        db.ctx().gUserID = QStringLiteral("U01");
        // The quote in the workstation name, like the one in the first ticket number below, must
        // reach the log row unchanged. The expected LoginWS and LogMsg columns check this.
        db.ctx().gLoginWS = QStringLiteral("WS'1");
        const TKHRecord other = db.sell(QStringLiteral("A00001"), 3, 5);
        const TKHRecord sale = db.sell(QStringLiteral("B'0001"), 10, 4);
        // With its ticket rows gone, the sale reads back with zero tickets, and deleteSale must
        // still succeed on the header alone.
        if (tickets == 0)
            QVERIFY(db.exec(QStringLiteral("DELETE FROM TK_I WHERE TKBatch = '") + sale.TKBatch + QLatin1Char('\'')));
        const QStringList otherTickets =
            db.rows(QStringLiteral("SELECT * FROM TK_I WHERE TKBatch = '") + other.TKBatch + QStringLiteral("' ORDER BY RNo"));
        const std::optional<SaleToDelete> read =
            readSaleToDelete(db.ctx(), db.ctx().gConn, QString::number(sale.RNo), QStringLiteral("G500"));
        QVERIFY(read);
        QCOMPARE(read->tickets, qint64(tickets));

        // The shown type passed here is the one that appears in the log message as 券別:G500.
        QVERIFY(deleteSale(db.ctx(), db.ctx().gConn, *read, QStringLiteral("G500")));
        QVERIFY(db.home.ui.boxes.isEmpty());
        QCOMPARE(db.rows(QStringLiteral("SELECT RNo FROM TK_H")), QStringList{QString::number(other.RNo)});
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_I ORDER BY RNo")), otherTickets);
        // The CASE columns turn Remark and FileDate into fixed words, so the row compares without
        // depending on when the deletion ran. Remark must be NULL and FileDate must be set. Ten
        // tickets from B'0001 give the range B'0001-B'0010 in the message.
        QCOMPARE(db.rows(QStringLiteral("SELECT UserID, LoginWS, ProgID, ActionID, LogMsg, "
                                        "CASE WHEN Remark IS NULL THEN 'none' END, "
                                        "CASE WHEN FileDate IS NULL THEN 'none' ELSE 'set' END FROM xxAPLOG")),
                 QStringList{QStringLiteral("U01|WS'1|QM305|票券售出取消|券別:G500 票號:B'0001-B'0010|none|set")});
    }

    // A failure after the ticket rows went leaves every table as it was (and the connection usable: the tables are
    // read through it afterwards).
    void failedDeletionChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("procName");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kd = QString::fromLatin1(kind);
            // Each row names the procedure its failure must be reported under: a refused header
            // delete under DelByRNo, and a refused log row or a header already gone under
            // ExecDelete.
            QTest::newRow((k + ": header delete refused").constData()) << kd << "header refused"
                                                                       << "DelByRNo";
            QTest::newRow((k + ": log row refused").constData()) << kd << "log refused"
                                                                 << "ExecDelete";
            QTest::newRow((k + ": header gone meanwhile").constData()) << kd << "header gone"
                                                                       << "ExecDelete";
        }
    }
    void failedDeletionChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QFETCH(QString, procName);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        db.sell(QStringLiteral("B00001"), 2, 5);
        const std::optional<SaleToDelete> read =
            readSaleToDelete(db.ctx(), db.ctx().gConn, QString::number(sale.RNo), QStringLiteral("G500"));
        QVERIFY(read);
        // The refusals are set up after the read, so readSaleToDelete succeeds and only deleteSale
        // meets them. Deleting the header directly leaves deleteSale's own header delete with no
        // row to find.
        if (failure == QStringLiteral("header refused"))
            QVERIFY(db.refuseAll(QStringLiteral("TK_H"), QStringLiteral("DELETE")));
        else if (failure == QStringLiteral("log refused"))
            QVERIFY(db.refuseRow(QStringLiteral("xxAPLOG"), QStringLiteral("ActionID"), QStringLiteral("票券售出取消")));
        else
            QVERIFY(db.exec(QStringLiteral("DELETE FROM TK_H WHERE RNo = ") + QString::number(sale.RNo)));
        // The snapshot is taken after the setup, so in the "header gone" row it already lacks the
        // header, and only deleteSale's own changes could make the later snapshot differ.
        const QStringList before = tables(db);

        Failure why;
        // The failure comes back through why; no box is raised until the test shows it.
        QVERIFY(!deleteSale(db.ctx(), db.ctx().gConn, *read, QStringLiteral("G500"), nullptr, &why));
        QVERIFY(db.home.ui.boxes.isEmpty());
        ShowErr(db.ctx(), why);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), boxText(db, 0), procName);
        // Equal snapshots mean the ticket rows deleted earlier in the same call were restored
        // together with everything else.
        QCOMPARE(tables(db), before);
    }
};

QX_TEST_MAIN(TestDeleteSale)
#include "tst_deletesale.moc"
