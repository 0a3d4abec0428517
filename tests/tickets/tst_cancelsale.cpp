/*
 * Tests the cancelling of part of a recorded sale on SQLite and PostgreSQL. Each test records a
 * sale through SaleDb, may disturb the database, then calls checkCancel on the typed range and,
 * when it is accepted, passes that same CancelCheck to cancelTickets. Refusals and failures come
 * back inside the CancelCheck and are never shown by the call. A failure reaches a box only when
 * the test calls ShowErr, as the screen would. Snapshots of the header, ticket and log tables
 * taken before and after show what each call changed.
 */
#include "frame/errlog.h"
#include "saledb.h"
#include "testmain.h"
#include "tickets/cancelsale.h"

#include <QTest>

namespace {

// The cancel dialog's sale as the browse list row hands it over.
SaleToCancel toCancel(const TKHRecord& sale, const QString& price = QStringLiteral("12.5"))
{
    // The price goes over as text, as the list row hands it. The default "12.5" is what
    // cancelsRange multiplies by the remaining count to expect TKAmt, and
    // failedCancellationChangesNothing swaps in "12,5" to get a price that is no number.
    return SaleToCancel{QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB, sale.TKNoE, price};
}

// Rows of the header, the ticket rows and the application log, joined in that order. Comparing two
// snapshots taken in the same table state proves a call changed none of these tables.
QStringList tables(SaleDb& db)
{
    return db.rows(QStringLiteral("SELECT * FROM TK_H ORDER BY RNo")) + db.rows(QStringLiteral("SELECT * FROM TK_I ORDER BY RNo"))
        + db.rows(QStringLiteral("SELECT * FROM xxAPLOG"));
}

// The text of the first box the scripted interaction recorded; QList::value gives an empty text
// when no box was shown.
QString boxText(SaleDb& db)
{
    return db.home.ui.boxes.value(0).text;
}

}  // namespace

class TestCancelSale : public QObject {
    Q_OBJECT
private slots:
    // Refusals of a range of the sale A00001-A00010. The text checks come before any database access: they are
    // made with the ticket table gone.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("prepare");  // statement run first
        // When false, the ticket table is renamed away before the check, so the refusal can only
        // come from checks on the typed text. When true, the refusal comes from reading and
        // counting TK_I rows.
        QTest::addColumn<bool>("readsTickets");
        QTest::addColumn<QString>("message");
        // Every case runs once per database kind, and the kind prefix keeps the row names unique.
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            // The lambda returns the new row after streaming the kind, so each case streams only
            // its remaining columns.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((k + ": " + name).constData()) << QString::fromLatin1(kind);
            };
            // A start of only blanks counts as nothing typed.
            row("empty start") << "  "
                               << "A00003"
                               << "" << false << "一定要輸入取消售出票券之起號";
            row("lengths differ") << "A00003"
                                  << "A0004"
                                  << "" << false << "取消票券起號和取消票券迄號的長度不同";
            row("reversed") << "A00005"
                            << "A00004"
                            << "" << false << "取消票券起號不應該大於取消票券迄號";
            row("below the sale's first number") << "A00000"
                                                 << "A00004"
                                                 << "" << false << "要取消的票券起號不可小於該批票券的起號";
            row("above the sale's last number") << "A00009"
                                                << "A00011"
                                                << "" << false << "要取消的票券迄號不可大於該批票券的迄號";
            // Deleting A00003 and A00004 leaves 2 rows in A00002-A00005 where 4 are expected, so
            // the count disagrees.
            row("partly cancelled already") << "A00002"
                                            << "A00005"
                                            << "DELETE FROM TK_I WHERE TKNo IN ('A00003', 'A00004')" << true
                                            << "票券張數與資料庫中所記錄的張數不同";
            row("a used ticket") << "A00004"
                                 << "A00006"
                                 << "UPDATE TK_I SET UStoreID = 'S002' WHERE TKNo = 'A00005'" << true
                                 << "已有1張票券被使用,無法取消售出";
            // A use date alone marks a ticket used, even with no using store.
            row("a ticket with a use date and no using store")
                << "A00004"
                << "A00006"
                << "UPDATE TK_I SET TKDateU = '2027-01-01' WHERE TKNo = 'A00006'" << true << "已有1張票券被使用,無法取消售出";
            // The quote stays part of the number, so the count finds no row and the range is
            // refused. This is a refusal, not a failure.
            row("quotes in the numbers") << "A00003'"
                                         << "A00005'"
                                         << "" << true << "票券張數與資料庫中所記錄的張數不同";
            // With the end empty, the end is taken as the start, so this whole text is counted as
            // one literal number and matches nothing.
            row("SQL in the start, end left empty") << "A00001' OR '1'='1"
                                                    << ""
                                                    << "" << true << "票券張數與資料庫中所記錄的張數不同";
        }
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, prepare);
        QFETCH(bool, readsTickets);
        QFETCH(QString, message);
        QX_OPEN_SALE_DB(db, kind);
        // Sale A00001-A00010: 10 tickets with a tail of 5 digits.
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        if (!prepare.isEmpty())
            QVERIFY(db.exec(prepare));
        // With TK_I gone, any read of the tickets would fail, so a refusal here shows the text
        // checks ran first.
        if (!readsTickets)
            QVERIFY(db.exec(QStringLiteral("ALTER TABLE TK_I RENAME TO TK_I_away")));
        const QStringList before = tables(db);
        const CancelCheck check = checkCancel(db.ctx(), db.ctx().gConn, toCancel(sale), start, end, 5);
        QCOMPARE(check.outcome, CancelCheck::Refused);
        QCOMPARE(check.message, message);
        // Refusals are handed back to the caller, not shown in a box.
        QVERIFY(db.home.ui.boxes.isEmpty());
        QCOMPARE(tables(db), before);
    }

    // A ticket used while the clerk reads the question: the range is counted again inside the cancellation and
    // refused as the check would have; nothing is deleted.
    void ticketUsedAfterTheCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("use");
        for (const char* kind : {"sqlite", "postgres"}) {
            QTest::newRow((QByteArray(kind) + ": using store").constData())
                << QString::fromLatin1(kind) << "UPDATE TK_I SET UStoreID = 'S002' WHERE TKNo = 'A00005'";
            QTest::newRow((QByteArray(kind) + ": use date").constData())
                << QString::fromLatin1(kind) << "UPDATE TK_I SET TKDateU = '2027-01-01' WHERE TKNo = 'A00005'";
        }
    }
    // The check accepts A00004-A00006 first. A use then lands before cancelTickets, so the refusal
    // can only come from the recount inside the cancellation.
    void ticketUsedAfterTheCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, use);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        const CancelCheck check =
            checkCancel(db.ctx(), db.ctx().gConn, toCancel(sale), QStringLiteral("A00004"), QStringLiteral("A00006"), 5);
        QCOMPARE(check.outcome, CancelCheck::Accepted);
        QVERIFY(db.exec(use));
        const QStringList before = tables(db);
        const CancelCheck done = cancelTickets(db.ctx(), db.ctx().gConn, toCancel(sale), check);
        QCOMPARE(done.outcome, CancelCheck::Refused);
        QCOMPARE(done.message, QStringLiteral("已有1張票券被使用,無法取消售出"));
        QVERIFY(db.home.ui.boxes.isEmpty());
        // The recount's refusal rolls back or precedes the deletion: all three tables match the
        // snapshot.
        QCOMPARE(tables(db), before);
    }

    // An accepted range is cancelled: its rows go, the sale keeps its numbers and counts what remains.
    void cancelsRange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");  // the sale's first number
        QTest::addColumn<int>("tickets");
        QTest::addColumn<int>("seqLens");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("range");  // as logged
        QTest::addColumn<qint64>("count");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((k + ": " + name).constData()) << QString::fromLatin1(kind);
            };
            // " A00005 " is trimmed, and the empty end becomes the start, giving A00005-A00005 and
            // a count of 1.
            row("one ticket, end left empty") << "A00001" << 10 << 5 << " A00005 "
                                              << ""
                                              << "A00005-A00005" << qint64(1);
            row("middle range") << "A00001" << 10 << 5 << "A00003"
                                << "A00006"
                                << "A00003-A00006" << qint64(4);
            row("whole sale") << "A00001" << 10 << 5 << "A00001"
                              << "A00010"
                              << "A00001-A00010" << qint64(10);
            // The numbers as an input method or a lower-case keyboard gives them are the stored numbers.
            row("typed in lower case") << "GA00001" << 10 << 5 << "ga00003"
                                       << "ga00004"
                                       << "GA00003-GA00004" << qint64(2);
            row("typed full-width") << "GA00001" << 10 << 5 << "ＧＡ００００９"
                                    << ""
                                    << "GA00009-GA00009" << qint64(1);
            // Sale T0099990-T0100010 with 7-digit tails. T0099998 through T0100001 is 4 tickets:
            // 99998, 99999, 100000 and 100001.
            row("seven-digit tails across a carry") << "T0099990" << 21 << 7 << "T0099998"
                                                    << "T0100001"
                                                    << "T0099998-T0100001" << qint64(4);
        }
    }
    void cancelsRange()
    {
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(int, tickets);
        QFETCH(int, seqLens);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, range);
        QFETCH(qint64, count);
        QX_OPEN_SALE_DB(db, kind);
        db.ctx().gUserID = QStringLiteral("U01");
        // A sale of a different batch, recorded first, whose rows must come through the
        // cancellation untouched.
        const TKHRecord other = db.sell(QStringLiteral("B00001"), 3, 5);
        const TKHRecord sale = db.sell(first, tickets, seqLens);
        const QString otherRows =
            db.rows(QStringLiteral("SELECT * FROM TK_H WHERE RNo = ") + QString::number(other.RNo)).join(QLatin1Char('\n'))
            + db.rows(QStringLiteral("SELECT * FROM TK_I WHERE TKBatch = '") + other.TKBatch + QLatin1Char('\''))
                  .join(QLatin1Char('\n'));
        const QString where = QStringLiteral(" FROM TK_H WHERE RNo = ") + QString::number(sale.RNo);
        // FileDate is read now to show the cancellation keeps it, while UpdDate must be set.
        const QString fileDate = db.scalar(QStringLiteral("SELECT FileDate") + where).toString();

        const CancelCheck check = checkCancel(db.ctx(), db.ctx().gConn, toCancel(sale), start, end, seqLens);
        QCOMPARE(check.outcome, CancelCheck::Accepted);
        // check.start and check.end hold the normalised numbers. For example, "ga00003" comes back
        // as GA00003.
        QCOMPARE(check.start.text() + QLatin1Char('-') + check.end.text(), range);
        QCOMPARE(check.count, count);
        QCOMPARE(cancelTickets(db.ctx(), db.ctx().gConn, toCancel(sale), check).outcome, CancelCheck::Accepted);
        QVERIFY(db.home.ui.boxes.isEmpty());

        // For the middle range this is 10 - 4 = 6 tickets, so TKAmt must be 12.5 × 6 = 75.
        const qint64 remaining = tickets - count;
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE TKBatch = '") + sale.TKBatch + QLatin1Char('\''))
                     .toLongLong(),
                 remaining);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE TKNo >= '") + check.start.text()
                           + QStringLiteral("' AND TKNo <= '") + check.end.text() + QLatin1Char('\''))
                     .toLongLong(),
                 0);
        // The header keeps the sale's own first and last numbers; only TKCount and TKAmt follow
        // the remaining rows.
        QCOMPARE(db.rows(QStringLiteral("SELECT TKNoB, TKNoE, TKCount") + where),
                 QStringList{sale.TKNoB.text() + QLatin1Char('|') + sale.TKNoE.text() + QLatin1Char('|')
                             + QString::number(remaining)});
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKAmt") + where).toDouble(), 12.5 * remaining);
        QCOMPARE(db.scalar(QStringLiteral("SELECT FileDate") + where).toString(), fileDate);
        QVERIFY(!db.scalar(QStringLiteral("SELECT UpdDate") + where).isNull());
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM TK_H WHERE RNo = ") + QString::number(other.RNo)).join(QLatin1Char('\n'))
                     + db.rows(QStringLiteral("SELECT * FROM TK_I WHERE TKBatch = '") + other.TKBatch + QLatin1Char('\''))
                           .join(QLatin1Char('\n')),
                 otherRows);
        // The single log row names the user, QM305 and the range, then the batch and the CSNO. The
        // sale's CSNO "C'1" is stored with its quote intact.
        QCOMPARE(db.rows(QStringLiteral("SELECT UserID, ProgID, ActionID, LogMsg FROM xxAPLOG")),
                 QStringList{QStringLiteral("U01|QM305|票券取消售出|票號:") + range + QStringLiteral(" 批次號:") + sale.TKBatch
                             + QStringLiteral("/C'1")});

        // The same range again finds nothing left to cancel.
        QCOMPARE(checkCancel(db.ctx(), db.ctx().gConn, toCancel(sale), start, end, seqLens).message,
                 QStringLiteral("票券張數與資料庫中所記錄的張數不同"));
    }

    // A failure after the ticket rows went leaves every table as it was.
    void failedCancellationChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        for (const char* kind : {"sqlite", "postgres"})
            for (const char* failure : {"header update refused", "log row refused", "header gone", "price not a number"})
                QTest::newRow((QByteArray(kind) + ": " + failure).constData())
                    << QString::fromLatin1(kind) << QString::fromLatin1(failure);
    }
    void failedCancellationChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        // A copy, so the "header gone" and "price not a number" cases can alter the sale after the
        // check accepted it.
        SaleToCancel cancel = toCancel(sale);
        const CancelCheck check =
            checkCancel(db.ctx(), db.ctx().gConn, cancel, QStringLiteral("A00002"), QStringLiteral("A00004"), 5);
        QCOMPARE(check.outcome, CancelCheck::Accepted);
        // Each disturbance is set up after the accepted check. It makes cancelTickets fail later
        // in its work, at the header update, the log insert, a missing header (RNo + 100) or the
        // price parse.
        if (failure == QStringLiteral("header update refused"))
            QVERIFY(db.refuseAll(QStringLiteral("TK_H"), QStringLiteral("UPDATE")));
        else if (failure == QStringLiteral("log row refused"))
            QVERIFY(db.refuseRow(QStringLiteral("xxAPLOG"), QStringLiteral("ActionID"), QStringLiteral("票券取消售出")));
        else if (failure == QStringLiteral("header gone"))
            cancel.rno = QString::number(sale.RNo + 100);
        else
            cancel.tkPrice = QStringLiteral("12,5");
        // The snapshot is taken after the disturbance, so it reflects the state cancelTickets
        // starts from.
        const QStringList before = tables(db);

        const CancelCheck done = cancelTickets(db.ctx(), db.ctx().gConn, cancel, check);
        QCOMPARE(done.outcome, CancelCheck::Failed);
        // Handed back, shown by the screen as the screen shows it.
        QVERIFY(db.home.ui.boxes.isEmpty());
        // The test shows the returned failure itself, as the screen does, and exactly one box must
        // result.
        ShowErr(db.ctx(), done.failure);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        // A price that is no number is the program's own failure, shown as its record.
        if (failure == QStringLiteral("price not a number"))
            QVERIFY(boxText(db).startsWith(QStringLiteral("處理程序: (fmCancelSales_cmdExecCancel_Click)")));
        else
            QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), boxText(db), QStringLiteral("fmCancelSales_cmdExecCancel_Click"));
        // Every case, even one failing after the ticket rows were deleted, leaves all three tables
        // as they were.
        QCOMPARE(tables(db), before);
    }

    // A count that cannot run is a failure, shown, not a refusal.
    void failedCountShown_data() { addKinds(); }
    void failedCountShown()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        const TKHRecord sale = db.sell(QStringLiteral("A00001"), 10, 5);
        // With the ticket table renamed, the count query itself fails. This gives Failed, unlike
        // the refusals rows where the text checks never reach the table.
        QVERIFY(db.exec(QStringLiteral("ALTER TABLE TK_I RENAME TO TK_I_away")));
        const CancelCheck check = checkCancel(db.ctx(), db.ctx().gConn, toCancel(sale), QStringLiteral("A00002"), QString(), 5);
        QCOMPARE(check.outcome, CancelCheck::Failed);
        QVERIFY(db.home.ui.boxes.isEmpty());
        ShowErr(db.ctx(), check.failure);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), boxText(db), QStringLiteral("fmCancelSales_cmdExecCancel_Click"));
    }
};

// The moc include after the entry point supplies the meta-object code that Q_OBJECT needs for a
// class defined in a .cpp file.
QX_TEST_MAIN(TestCancelSale)
#include "tst_cancelsale.moc"
