/*
 * Checks corrections of a stored sale against SQLite and PostgreSQL: updateSale rewrites the TK_H
 * header and UPD_TK_I rewrites one TK_I ticket row. A test opens a sale database of one kind,
 * sells ranges with db.sell and reads the sale's version as a screen would. It then calls
 * updateSale with that version and checks the kind of outcome: corrected, refused or failed.
 * Failures are handed back without being shown. A message box appears only when ShowErr is called.
 * Each test compares table rows before and after to prove that a refused or failed call writes
 * nothing.
 */
#include "frame/errlog.h"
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
// These header columns are compared after a correction, in the same order as the expected list in
// correctionStoredAsTyped. That list is joined with | to match one row returned by db.rows.
const QString kCorrectedColumns =
    QStringLiteral("CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKCust, TEL1, TEL2, Mobile, "
                   "ZIP, ADDR1, ADDR2, StoreID, Remark");

// The stored sale as the entry form hands a correction over: quotes and SQL in the fields, and an amount typed
// that differs from price x count.
TKHRecord corrected(TKHRecord sale)
{
    typeHostileTexts(sale);
    // The validity date is changed so that the tests can see it carried into the ticket rows'
    // TKDateE.
    sale.TKValidDate = StoredDate(QDate(2028, 1, 31));
    sale.TKAmt = *Money::fromNumber(1234.5);
    return sale;
}

// The version of the sale as a screen reads it before the clerk corrects it.
QByteArray versionRead(SaleDb& db, qint64 rno)
{
    Failure failure;
    std::optional<QByteArray> version;
    // A failed read or a sale with no version only logs a warning. The caller then goes on with an
    // empty version and fails on its own checks.
    if (!saleVersion(db.ctx().gConn, rno, version, failure) || !version)
        qWarning("no version of sale %lld", rno);
    return version.value_or(QByteArray());
}

// Corrects the sale from the version read just before.
CorrectionOutcome correctNow(SaleDb& db, TKHRecord& typed)
{
    // The version is read just before the write, so no other change comes between them. Tests that
    // need a stale screen call updateSale with a version read earlier.
    return updateSale(db.ctx(), db.ctx().gConn, typed, versionRead(db, typed.RNo));
}

// Cancels first..last of the sale at "another workstation".
void cancelRange(SaleDb& db, const TKHRecord& sale, const QString& first, const QString& last)
{
    SaleToCancel cancel{QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB, sale.TKNoE, sale.TKPrice.text()};
    const CancelCheck range = checkCancel(db.ctx(), db.ctx().gConn, cancel, first, last, 5);
    // In a void helper, QCOMPARE returns only from the helper. A refused cancel is recorded as a
    // failure, but the calling test keeps running.
    QCOMPARE(cancelTickets(db.ctx(), db.ctx().gConn, cancel, range).outcome, CancelCheck::Accepted);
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
        // A second sale whose header must come out unchanged, which proves the update touches only
        // the row with sale.RNo.
        const TKHRecord other = db.sell(QStringLiteral("B00001"), 2, 5);
        // Saved before the correction to prove FileDate is kept.
        const QString fileDate = db.scalar(QStringLiteral("SELECT FileDate FROM TK_H")).toString();
        const QStringList tickets = db.rows(kTicketRows);
        const QStringList otherRow = db.rows(QStringLiteral("SELECT * FROM TK_H WHERE RNo = ") + QString::number(other.RNo));

        TKHRecord typed = corrected(sale);
        // The version is read just before, so this correction must succeed.
        QVERIFY(correctNow(db, typed).corrected());
        // A successful correction puts up no message box.
        QVERIFY(db.home.ui.boxes.isEmpty());
        const QString where = QStringLiteral(" FROM TK_H WHERE RNo = ") + QString::number(sale.RNo);
        // The expected header: text fields as typed, the entry date as sold, the new validity date
        // from corrected(), and a count of 5, the count the sale was sold with.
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
        // Only ticket rows that the correction stamped with UpdDate are checked. All of them must
        // share one batch, the new validity date as TKDateE, and the store.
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
        // Each kind gets two rows: one where the database refuses the UPDATE and one where the
        // connection is gone.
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
        const QByteArray version = versionRead(db, sale.RNo);
        // Closing the connection makes the transaction fail, while refuseAll makes the database
        // refuse UPDATEs on TK_H. Either way the version was read first, while the sale was still
        // reachable.
        if (connectionLost)
            db.ctx().gConn.close();
        else
            QVERIFY(db.refuseAll(QStringLiteral("TK_H"), QStringLiteral("UPDATE")));
        TKHRecord typed = corrected(sale);
        const CorrectionOutcome outcome = updateSale(db.ctx(), db.ctx().gConn, typed, version);
        QCOMPARE(outcome.kind, CorrectionOutcome::Failed);
        // Handed back, shown by the screen as the screen shows it.
        QVERIFY(db.home.ui.boxes.isEmpty());
        // Only this call puts the handed-back failure on screen, as exactly one box.
        ShowErr(db.ctx(), outcome.failure);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, procName);
        if (connectionLost)
            QCOMPARE(db.home.ui.boxes[0].text, failureAdvice(FailureCause::ConnectionLost));
        // The connection is reopened so that the rows can be read back for the check below.
        if (connectionLost)
            QVERIFY(db.ctx().gConn.open());
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H")), before);
    }

    // What the correction must carry along, whatever the entry fields say.
    void correctionFollowsTheStoredSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        for (const char* kind : {"sqlite", "postgres"})
            for (const char* change : {"the store", "the validity date"})
                QTest::newRow((QByteArray(kind) + ": " + change).constData())
                    << QString::fromLatin1(kind) << QString::fromLatin1(change);
    }
    void correctionFollowsTheStoredSale()
    {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5, 100);
        TKHRecord typed = sale;
        typed.TKCount = 99;  // a locked field: the stored count stands
        if (change == QStringLiteral("the store"))
            typed.StoreID = QStringLiteral("S002");
        else
            typed.TKValidDate = StoredDate(QDate(2029, 6, 30));
        QVERIFY(correctNow(db, typed).corrected());

        // updateSale writes the stored count back into the record passed by reference, so the 99
        // typed into the locked field is replaced by 10 there as well as in TK_H.
        QCOMPARE(typed.TKCount, 10);
        const QString where = QStringLiteral(" FROM TK_H WHERE RNo = ") + QString::number(sale.RNo);
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKCount") + where).toLongLong(), 10);
        // The ticket rows carry the sale's store and validity date.
        const QString validDate = typed.TKValidDate.day().toString(QStringLiteral("yyyy-MM-dd"));
        const QString carried = QStringList{typed.StoreID, validDate, typed.StoreID, validDate}.join(QLatin1Char('|'));
        // Every ticket row, joined to its header by batch, must show the header's store and
        // validity date.
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT h.StoreID, h.TKValidDate, i.StoreID, i.TKDateE FROM TK_H h JOIN TK_I i "
                                        "ON i.TKBatch = h.TKBatch")),
                 QStringList{carried});
        // So the deletion that follows finds every one of them.
        const std::optional<SaleToDelete> read =
            readSaleToDelete(db.ctx(), db.ctx().gConn, QString::number(sale.RNo), sale.TKType);
        QVERIFY(read);
        QCOMPARE(read->tickets, 10);
        QVERIFY(deleteSale(db.ctx(), db.ctx().gConn, *read, sale.TKType));
        QCOMPARE(db.count(QStringLiteral("TK_I")), 0);
    }

    // A correction saves only the sale the clerk saw: a change made meanwhile at another workstation refuses it
    // with a message, and nothing is written.
    void staleCorrectionRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("meanwhile");
        for (const char* kind : {"sqlite", "postgres"})
            for (const char* meanwhile : {"part cancelled", "corrected", "marked X"})
                QTest::newRow((QByteArray(kind) + ": " + meanwhile).constData())
                    << QString::fromLatin1(kind) << QString::fromLatin1(meanwhile);
    }
    void staleCorrectionRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, meanwhile);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 7, 5, 500);
        const QByteArray seen = versionRead(db, sale.RNo);  // the second workstation's screen
        if (meanwhile == QStringLiteral("part cancelled")) {
            // Cancels the last two of the seven tickets, A00001 to A00007, which changes the sale
            // after seen was read.
            cancelRange(db, sale, QStringLiteral("A00006"), QStringLiteral("A00007"));
        } else {
            TKHRecord other = sale;
            if (meanwhile == QStringLiteral("corrected"))
                other.TEL1 = QStringLiteral("02-1234");
            else
                other.Remark = QStringLiteral("X");
            // A correction at the other workstation also moves the version past seen.
            QVERIFY(correctNow(db, other).corrected());
        }
        const QStringList before = db.rows(QStringLiteral("SELECT * FROM TK_H"));
        const qint64 tickets = db.count(QStringLiteral("TK_I"));

        TKHRecord typed = sale;  // unchanged, as the stale screen shows it
        const CorrectionOutcome outcome = updateSale(db.ctx(), db.ctx().gConn, typed, seen);
        QCOMPARE(outcome.kind, CorrectionOutcome::Refused);
        QCOMPARE(outcome.message, QStringLiteral("此筆銷售記錄已被其他工作站修改或取消,請重新查詢後再修改"));
        // Both tables must match the state after the change made meanwhile, and no box may appear:
        // a refusal is a message, not an error.
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H")), before);
        QCOMPARE(db.count(QStringLiteral("TK_I")), tickets);
        QVERIFY(db.home.ui.boxes.isEmpty());
    }

    // Taking the "X" off a sale asks again whether its tickets are free; a move to a store that holds a sale of the
    // same number is refused, naming it. Ticket rows stay with their own sale.
    void correctionKeepsTicketsWithOneSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        // %1 is filled with the sale's batch once db.sell has drawn it.
        const QString moved = QStringLiteral("店別S002已有批次號%1的銷售記錄,不可改為此店別");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kindText = QString::fromLatin1(kind);
            QTest::newRow((k + ": X off, tickets resold").constData()) << kindText << "X off, resold"
                                                                       << "此批票券已售出";
            QTest::newRow((k + ": X off, tickets free").constData()) << kindText << "X off, free"
                                                                     << "";
            QTest::newRow((k + ": moved onto another sale's number").constData()) << kindText << "moved onto" << moved;
            QTest::newRow((k + ": moved to a free number").constData()) << kindText << "moved free"
                                                                        << "";
        }
    }
    void correctionKeepsTicketsWithOneSale()
    {
        QFETCH(QString, kind);
        QFETCH(QString, correction);
        QFETCH(QString, refusal);
        QX_OPEN_SALE_DB(db, kind);
        TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        // Marking the sale X frees its tickets. In the resold case a second sale of A00005 to
        // A00007 takes three of them, so taking the X off again must be refused.
        if (correction.startsWith(QLatin1String("X off"))) {
            TKHRecord freed = sale;
            freed.Remark = QStringLiteral("X");
            QVERIFY(correctNow(db, freed).corrected());
            if (correction.endsWith(QLatin1String("resold")))
                db.sell(QStringLiteral("A00005"), 3, 5);
            sale.Remark = QStringLiteral("again");
        } else {
            // Sale numbers are drawn per database: a sale of the same number at S002 is made by hand.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, TKCount, StoreID) VALUES (")
                            + QuotStr(correction == QStringLiteral("moved onto") ? sale.TKBatch : QStringLiteral("OTHER"))
                            + QStringLiteral(", 'G500', 'B00001', 'B00002', 2, 'S002')")));
            sale.StoreID = QStringLiteral("S002");
        }
        refusal = refusal.arg(sale.TKBatch);
        const QStringList before = db.rows(QStringLiteral("SELECT * FROM TK_H ORDER BY RNo"));
        // The record corrected is the stored sale with only Remark or StoreID changed.
        const CorrectionOutcome outcome = correctNow(db, sale);
        QCOMPARE(outcome.message, refusal);
        QCOMPARE(outcome.corrected(), refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H ORDER BY RNo")), before);
        // No ticket is held by two live sales.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT i.TKNo FROM TK_I i JOIN TK_H h ON h.TKBatch = i.TKBatch "
                                          "AND h.StoreID = i.StoreID AND h.TKType = i.TKType WHERE h.Remark <> 'X' OR "
                                          "h.Remark IS NULL GROUP BY i.TKNo HAVING COUNT(*) > 1) d"))
                     .toLongLong(),
                 0);
    }

    // The amount typed into a correction stays within what both kinds of column hold and is not below zero; a sale
    // stored before tails had to be digits stays correctable.
    void correctionWithinLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kindText = QString::fromLatin1(kind);
            QTest::newRow((k + ": negative amount").constData()) << kindText << "-1"
                                                                 << "售價不可小於0";
            QTest::newRow((k + ": amount beyond the column").constData()) << kindText << "100000000000000"
                                                                          << "售價超過上限 9,999,999,999,999.99";
            QTest::newRow((k + ": old sale with a non-digit tail").constData()) << kindText << "350"
                                                                                << "";
        }
    }
    void correctionWithinLimits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QX_OPEN_SALE_DB(db, kind);
        // Inserted directly, with tails that hold a letter, to stand for a sale stored before
        // tails had to be digits. It must still be correctable when its amount is within limits.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, TKCount, TKPrice, TKAmt, StoreID) "
                                       "VALUES ('202001-001', 'G500', 'AB12C34', 'AB12C40', 7, 50, 350, 'S001')")));
        TKHRecord typed;
        typed.RNo = db.scalar(QStringLiteral("SELECT RNo FROM TK_H")).toLongLong();
        typed.TKType = QStringLiteral("G500");
        typed.TKNoB = TicketNo(QStringLiteral("AB12C34"));
        typed.TKNoE = TicketNo(QStringLiteral("AB12C40"));
        typed.TKPrice = *Money::fromNumber(50);
        // The amount is dereferenced, so fromNumber must give a value for each row's amount. Any
        // refusal therefore comes from updateSale.
        typed.TKAmt = *Money::fromNumber(amount.toDouble());
        typed.TEL1 = QStringLiteral("02-7777");
        typed.StoreID = QStringLiteral("S001");
        const CorrectionOutcome outcome = correctNow(db, typed);
        QCOMPARE(outcome.message, refusal);
        QCOMPARE(outcome.corrected(), refusal.isEmpty());
        // TEL1 changes only when the correction is accepted. A refused one leaves the inserted row
        // without TEL1, which reads as an empty string.
        QCOMPARE(db.scalar(QStringLiteral("SELECT TEL1 FROM TK_H")).toString(),
                 refusal.isEmpty() ? QStringLiteral("02-7777") : QString());
    }

    // A sale deleted at another workstation: the correction touches nothing and says so.
    void correctionOfADeletedSale_data() { addKinds(); }
    void correctionOfADeletedSale()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        TKHRecord sale = db.sell(QStringLiteral("A00001"), 3, 5);
        const QByteArray version = versionRead(db, sale.RNo);
        // Every header is removed while TK_I keeps its rows, so the sale is gone by the time the
        // write is made.
        QVERIFY(db.exec(QStringLiteral("DELETE FROM TK_H")));
        const CorrectionOutcome outcome = updateSale(db.ctx(), db.ctx().gConn, sale, version);
        QCOMPARE(outcome.kind, CorrectionOutcome::Failed);
        QVERIFY(db.home.ui.boxes.isEmpty());
        ShowErr(db.ctx(), outcome.failure);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, QStringLiteral("ExecUpdate"));
        QCOMPARE(db.home.ui.boxes[0].text, failureAdvice(FailureCause::RowGone));
        QCOMPARE(db.count(QStringLiteral("TK_H")), 0);
        // All three ticket rows still have no UpdDate, so the failed correction reached none of
        // them.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE UpdDate IS NULL")).toLongLong(), 3);
    }

    // UPD_TK_I: every value in the column of its own name, FileDate kept, UpdDate set, other rows untouched.
    void ticketRowRewritten_data() { addKinds(); }
    void ticketRowRewritten()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        db.sell(QStringLiteral("A00001"), 3, 5);
        // MIN(RNo) picks one ticket row of the sale to rewrite. The other rows are saved just
        // below to prove they stay untouched.
        const qint64 rno = db.scalar(QStringLiteral("SELECT MIN(RNo) FROM TK_I")).toLongLong();
        const QString where = QStringLiteral(" FROM TK_I WHERE RNo = ") + QString::number(rno);
        const QString fileDate = db.scalar(QStringLiteral("SELECT FileDate") + where).toString();
        const QStringList others = db.rows(QStringLiteral("SELECT * FROM TK_I WHERE RNo <> ") + QString::number(rno));
        TKIRecord item;
        item.RNo = rno;
        // A quote in CSNO and a parenthesis in TKRemark check that values reach their columns
        // exactly as given.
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
        // TKDateE is not among the fields set. The CASE gives 'none' only when it is NULL, so the
        // row proves the rewrite left it empty.
        QCOMPARE(db.rows(QStringLiteral("SELECT CSNO, TKBatch, TKType, TKNo, TKDateS, TKDateU, CheckNo, StoreID, DelMark, "
                                        "UStoreID, EStoreID, TKRemark, CASE WHEN TKDateE IS NULL THEN 'none' END")
                         + where),
                 QStringList{QStringLiteral("C'9|B9|G100|Z00001|2026-01-02|2026-03-04|CK|S002|D|U1|E1|left(x|none")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKPrice") + where).toDouble(), 12.5);
        QCOMPARE(db.scalar(QStringLiteral("SELECT FileDate") + where).toString(), fileDate);
        QVERIFY(!db.scalar(QStringLiteral("SELECT UpdDate") + where).isNull());
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_I WHERE RNo <> ") + QString::number(rno)), others);

        // Renaming TK_I makes the same rewrite fail, to check how UPD_TK_I reports a failure.
        QVERIFY(db.exec(QStringLiteral("ALTER TABLE TK_I RENAME TO TK_I_away")));
        Failure failure;
        // Given a Failure pointer, UPD_TK_I hands the failure back and shows no box until ShowErr
        // is called.
        QVERIFY(!UPD_TK_I(db.ctx(), item, db.ctx().gConn, &failure));
        QVERIFY(db.home.ui.boxes.isEmpty());
        ShowErr(db.ctx(), failure);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, QStringLiteral("UPD_TK_I"));
    }
};

QX_TEST_MAIN(TestUpdateSale)
#include "tst_updatesale.moc"
