#include "saledb.h"
#include "testmain.h"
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
    sale.TKDscp = QStringLiteral("禮券'500'元");
    sale.TKValidDate = QStringLiteral("2028/01/31");
    sale.TKAmt = 1234.5;
    sale.TKCust = QStringLiteral("台北商行,總務部");
    sale.TEL1 = QStringLiteral("02'); DROP TABLE TK_I; --");
    sale.TEL2 = QStringLiteral("left(TEL2, 3)");
    sale.Mobile = QStringLiteral("0912345678");
    sale.ZIP = QStringLiteral("100");
    sale.ADDR1 = QStringLiteral("台北市'中正區'");
    sale.ADDR2 = QStringLiteral("\" or 1=1 --");
    sale.Remark = QStringLiteral("a ''quoted'' remark");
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
        QVERIFY(updateSale(db.ctx(), typed));
        QVERIFY(db.home.ui.boxes.isEmpty());
        const QString where = QStringLiteral(" FROM TK_H WHERE RNo = ") + QString::number(sale.RNo);
        const QStringList columns{typed.CSNO,
                                  typed.TKBatch,
                                  typed.TKType,
                                  typed.TKDscp,
                                  typed.TKNoB,
                                  typed.TKNoE,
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
        QVERIFY(!updateSale(db.ctx(), typed));
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QVERIFY2(db.home.ui.boxes[0].text.contains(QStringLiteral("處理程序: (") + procName + QLatin1Char(')')),
                 qPrintable(db.home.ui.boxes[0].text));
        if (connectionLost)
            QVERIFY(db.ctx().gConn.open());
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H")), before);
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
        item.TKNo = QStringLiteral("Z00001");
        item.TKPrice = 12.5;
        item.TKDateS = QStringLiteral("2026/01/02");
        item.TKDateU = QStringLiteral("2026/03/04");
        item.TKDateE = QStringLiteral("not a date");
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
        QVERIFY(db.home.ui.boxes[0].text.contains(QStringLiteral("處理程序: (UPD_TK_I)")));
    }
};

QX_TEST_MAIN(TestUpdateSale)
#include "tst_updatesale.moc"
