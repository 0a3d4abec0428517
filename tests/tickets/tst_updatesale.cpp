#include "hostilesale.h"
#include "saledb.h"
#include "testmain.h"
#include "tickets/cancelsale.h"
#include "tickets/deletesale.h"
#include "tickets/tkhwrite.h"
#include "tickets/tkiwrite.h"
#include "tickets/updatesale.h"

#include <QTest>

namespace {

// The ticket rows without what a correction writes into them.
const QString kTicketRows = QStringLiteral(
    "SELECT RNo, CSNO, TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateU, CheckNo, DelMark, UStoreID, EStoreID, TKRemark, "
    "FileDate FROM TK_I ORDER BY RNo");
const QString kCorrectedColumns =
    QStringLiteral("CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKCust, TEL1, TEL2, Mobile, "
                   "ZIP, ADDR1, ADDR2, StoreID, Remark");

// The stored sale as the entry form hands a correction over: quotes and SQL in the fields, and an amount typed
// that differs from price x count.
TKHRecord corrected(TKHRecord sale)
{
    typeHostileTexts(sale);
    sale.TKValidDate = StoredDate(QDate(2028, 1, 31));
    sale.TKAmt = *Money::fromNumber(1234.5);
    return sale;
}

}  // namespace

class TestUpdateSale : public QObject {
    Q_OBJECT
private slots:
    // A correction rewrites the header as typed: FileDate stays, UpdDate is set; the ticket rows take the new
    // validity date and keep everything else.
    void correctionStoredAsTyped_data() { addKinds(); }
    void correctionStoredAsTyped()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 5, 5);
        const TKHRecord other = db.sell(QStringLiteral("B00001"), 2, 5);
        const QString fileDate = db.scalar(QStringLiteral("SELECT FileDate FROM TK_H")).toString();
        const QStringList tickets = db.rows(kTicketRows);
        const QStringList otherRow = db.rows(QStringLiteral("SELECT * FROM TK_H WHERE RNo = ") + QString::number(other.RNo));

        TKHRecord typed = corrected(sale);
        QVERIFY(updateSale(db.ctx(), db.ctx().gConn, typed));
        QVERIFY(db.home.ui.boxes.isEmpty());
        const QString where = QStringLiteral(" FROM TK_H WHERE RNo = ") + QString::number(sale.RNo);
        const QStringList columns{typed.CSNO,
                                  typed.TKBatch,
                                  typed.TKType,
                                  typed.TKDscp,
                                  typed.TKNoB.text(),
                                  typed.TKNoE.text(),
                                  QStringLiteral("2026-12-13"),
                                  QStringLiteral("2028-01-31"),
                                  QStringLiteral("5"),
                                  typed.TKCust,
                                  typed.TEL1,
                                  typed.TEL2,
                                  typed.Mobile,
                                  typed.ZIP,
                                  typed.ADDR1,
                                  typed.ADDR2,
                                  typed.StoreID,
                                  typed.Remark};
        QCOMPARE(db.rows(QStringLiteral("SELECT ") + kCorrectedColumns + where), QStringList{columns.join(QLatin1Char('|'))});
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKAmt") + where).toDouble(), 1234.5);
        QCOMPARE(db.scalar(QStringLiteral("SELECT FileDate") + where).toString(), fileDate);
        QVERIFY(!db.scalar(QStringLiteral("SELECT UpdDate") + where).isNull());
        QCOMPARE(db.rows(kTicketRows), tickets);
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT TKBatch, TKDateE, StoreID FROM TK_I WHERE UpdDate IS NOT NULL")),
                 QStringList{sale.TKBatch + QStringLiteral("|2028-01-31|S001")});
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H WHERE RNo = ") + QString::number(other.RNo)), otherRow);
    }

    // A refused correction is shown under UPD_TK_H and leaves the row as it was; so does a failed transaction, under
    // ExecUpdate.
    void failedCorrectionChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("connectionLost");  // else: the database refuses the update
        QTest::addColumn<QString>("procName");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            QTest::newRow((k + ": update refused").constData()) << QString::fromLatin1(kind) << false << "UPD_TK_H";
            QTest::newRow((k + ": connection lost").constData()) << QString::fromLatin1(kind) << true << "ExecUpdate";
        }
    }
    void failedCorrectionChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, connectionLost);
        QFETCH(QString, procName);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 3, 5);
        const QStringList before = db.rows(QStringLiteral("SELECT * FROM TK_H"));
        if (connectionLost)
            db.ctx().gConn.close();
        else
            QVERIFY(db.refuseAll(QStringLiteral("TK_H"), QStringLiteral("UPDATE")));
        TKHRecord typed = corrected(sale);
        QVERIFY(!updateSale(db.ctx(), db.ctx().gConn, typed));
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, procName);
        if (connectionLost)
            QCOMPARE(db.home.ui.boxes[0].text, failureAdvice(FailureCause::ConnectionLost));
        if (connectionLost)
            QVERIFY(db.ctx().gConn.open());
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H")), before);
    }

    // What the correction must keep or carry along, whatever the entry fields say.
    void correctionFollowsTheStoredSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        for (const char* kind : {"sqlite", "postgres"})
            for (const char* change : {"nothing after a partial cancellation", "the store", "the validity date"})
                QTest::newRow((QByteArray(kind) + ": " + change).constData())
                    << QString::fromLatin1(kind) << QString::fromLatin1(change);
    }
    void correctionFollowsTheStoredSale()
    {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5, 100);
        TKHRecord typed = sale;  // the fields as the screen showed them before any cancellation
        if (change == QStringLiteral("nothing after a partial cancellation")) {
            SaleToCancel cancel{QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB, sale.TKNoE,
                                QStringLiteral("100")};
            const CancelCheck range =
                checkCancel(db.ctx(), db.ctx().gConn, cancel, QStringLiteral("A00008"), QStringLiteral("A00010"), 5);
            QCOMPARE(cancelTickets(db.ctx(), db.ctx().gConn, cancel, range).outcome, CancelCheck::Accepted);
            typed.TKAmt = *Money::fromNumber(700);
        } else if (change == QStringLiteral("the store")) {
            typed.StoreID = QStringLiteral("S002");
        } else {
            typed.TKValidDate = StoredDate(QDate(2029, 6, 30));
        }
        QVERIFY(updateSale(db.ctx(), db.ctx().gConn, typed));

        const qint64 tickets = change.startsWith(QLatin1String("nothing")) ? 7 : 10;
        QCOMPARE(typed.TKCount, int(tickets));
        const QString where = QStringLiteral(" FROM TK_H WHERE RNo = ") + QString::number(sale.RNo);
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKCount") + where).toLongLong(), tickets);
        // The ticket rows carry the sale's store and validity date.
        const QString validDate = typed.TKValidDate.day().toString(QStringLiteral("yyyy-MM-dd"));
        const QString carried = QStringList{typed.StoreID, validDate, typed.StoreID, validDate}.join(QLatin1Char('|'));
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT h.StoreID, h.TKValidDate, i.StoreID, i.TKDateE FROM TK_H h JOIN TK_I i "
                                        "ON i.TKBatch = h.TKBatch")),
                 QStringList{carried});
        QCOMPARE(db.count(QStringLiteral("TK_I")), tickets);
        // So the deletion that follows finds every one of them.
        const std::optional<SaleToDelete> read =
            readSaleToDelete(db.ctx(), db.ctx().gConn, QString::number(sale.RNo), sale.TKType);
        QVERIFY(read);
        QCOMPARE(read->tickets, tickets);
        QVERIFY(deleteSale(db.ctx(), db.ctx().gConn, *read, sale.TKType));
        QCOMPARE(db.count(QStringLiteral("TK_I")), 0);
    }

    // A sale deleted at another workstation: the correction touches nothing and says so.
    void correctionOfADeletedSale_data() { addKinds(); }
    void correctionOfADeletedSale()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        TKHRecord sale = db.sell(QStringLiteral("A00001"), 3, 5);
        QVERIFY(db.exec(QStringLiteral("DELETE FROM TK_H")));
        QVERIFY(!updateSale(db.ctx(), db.ctx().gConn, sale));
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, QStringLiteral("ExecUpdate"));
        QCOMPARE(db.home.ui.boxes[0].text, failureAdvice(FailureCause::RowGone));
        QCOMPARE(db.count(QStringLiteral("TK_H")), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE UpdDate IS NULL")).toLongLong(), 3);
    }

    // UPD_TK_I: every value in the column of its own name, FileDate kept, UpdDate set, other rows untouched.
    void ticketRowRewritten_data() { addKinds(); }
    void ticketRowRewritten()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        db.sell(QStringLiteral("A00001"), 3, 5);
        const qint64 rno = db.scalar(QStringLiteral("SELECT MIN(RNo) FROM TK_I")).toLongLong();
        const QString where = QStringLiteral(" FROM TK_I WHERE RNo = ") + QString::number(rno);
        const QString fileDate = db.scalar(QStringLiteral("SELECT FileDate") + where).toString();
        const QStringList others = db.rows(QStringLiteral("SELECT * FROM TK_I WHERE RNo <> ") + QString::number(rno));
        TKIRecord item;
        item.RNo = rno;
        item.CSNO = QStringLiteral("C'9");
        item.TKBatch = QStringLiteral("B9");
        item.TKType = QStringLiteral("G100");
        item.TKNo = TicketNo(QStringLiteral("Z00001"));
        item.TKPrice = *Money::fromNumber(12.5);
        item.TKDateS = StoredDate(QDate(2026, 1, 2));
        item.TKDateU = StoredDate(QDate(2026, 3, 4));
        item.CheckNo = QStringLiteral("CK");
        item.StoreID = QStringLiteral("S002");
        item.DelMark = QStringLiteral("D");
        item.EStoreID = QStringLiteral("E1");
        item.UStoreID = QStringLiteral("U1");
        item.TKRemark = QStringLiteral("left(x");
        QVERIFY(UPD_TK_I(db.ctx(), item, db.ctx().gConn));
        QCOMPARE(db.rows(QStringLiteral("SELECT CSNO, TKBatch, TKType, TKNo, TKDateS, TKDateU, CheckNo, StoreID, DelMark, "
                                        "UStoreID, EStoreID, TKRemark, CASE WHEN TKDateE IS NULL THEN 'none' END")
                         + where),
                 QStringList{QStringLiteral("C'9|B9|G100|Z00001|2026-01-02|2026-03-04|CK|S002|D|U1|E1|left(x|none")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKPrice") + where).toDouble(), 12.5);
        QCOMPARE(db.scalar(QStringLiteral("SELECT FileDate") + where).toString(), fileDate);
        QVERIFY(!db.scalar(QStringLiteral("SELECT UpdDate") + where).isNull());
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_I WHERE RNo <> ") + QString::number(rno)), others);

        QVERIFY(db.exec(QStringLiteral("ALTER TABLE TK_I RENAME TO TK_I_away")));
        QVERIFY(!UPD_TK_I(db.ctx(), item, db.ctx().gConn));
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, QStringLiteral("UPD_TK_I"));
    }
};

QX_TEST_MAIN(TestUpdateSale)
#include "tst_updatesale.moc"
