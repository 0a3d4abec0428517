/*
 * Tests recording a ticket sale into TK_H with one TK_I row per ticket, and the row writers
 * beneath it, on SQLite and PostgreSQL. The tests build a sale with aSale, whose texts are hostile
 * and whose typed amount is wrong, and hand it to the test database's record. That call is
 * expected to draw the batch number, check the amounts and write the header and ticket rows in
 * pieces, reporting progress. Its outcome tells a recorded sale from a refusal before writing, a
 * numbering failure and a failed write, and anything but a recorded sale must leave no rows. Other
 * tests pin the exact logged SQL, run each operation on a connection other than its context's, and
 * compare the ways ticket rows can be written.
 */
#include "frame/errlog.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/numbering.h"
#include "db/schema.h"
#include "hostilesale.h"
#include "saledb.h"
#include "testfiles.h"
#include "testmain.h"
#include "tickets/cancelsale.h"
#include "tickets/deletesale.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"
#include "tickets/ticketrows.h"
#include "tickets/tkhwrite.h"
#include "tickets/tkiwrite.h"
#include "tickets/updatesale.h"

#include <QDate>
#include <QTest>
#include <algorithm>

namespace {

// A sale as the entry form hands it over: every text field carries quotes, SQL, a comma or
// characters that need escaping in bulk data,
// and the amount field was typed wrong (the stored amount is price x count).
TKHRecord aSale(const QString& first, const QString& last, int count)
{
    TKHRecord r;
    typeHostileTexts(r);
    // CSNO is set after the hostile texts, so its own backslash, tab and newline are what is
    // stored.
    r.CSNO = QStringLiteral("C\\1\t\n2");
    r.TKType = QStringLiteral("G500");
    r.TKNoB = TicketNo(first);
    // first and last are taken as given, and callers make count agree with the range.
    r.TKNoE = TicketNo(last);
    r.TKDateS = StoredDate(QDate(2026, 12, 13));
    r.TKValidDate = StoredDate(QDate(2027, 12, 13));
    r.TKCount = count;
    r.TKPrice = *Money::fromNumber(50);
    // This amount is never stored: the recorded amount becomes 50 x count.
    r.TKAmt = *Money::fromNumber(999);
    r.StoreID = QStringLiteral("S001");
    return r;
}

QString saleNumber(long long n)
{
    // The expected batch number is the n-th of the current month, prefixed with yyyyMM taken when
    // the test runs.
    return numberText(QDate::currentDate().toString(QStringLiteral("yyyyMM")), n);
}

// These header columns are compared as one "|"-joined row against the values as typed.
const QString kHeaderColumns = QStringLiteral(
    "CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKCount, TKCust, TEL1, TEL2, Mobile, ZIP, ADDR1, ADDR2, StoreID, Remark");
// A ticket row with every column of its own, quotes, SQL and characters that bulk data escapes.
TKIRecord aTicket()
{
    TKIRecord item;
    // A quote, a backslash and a tab, each of which has to be escaped in bulk data.
    item.CSNO = QStringLiteral("C'1\\\t");
    item.TKBatch = QStringLiteral("B1");
    item.TKType = QStringLiteral("G500");
    item.TKNo = TicketNo(QStringLiteral("A00001"));
    item.TKPrice = *Money::fromNumber(12.5);
    item.TKDateS = StoredDate(QDate(2026, 12, 13));
    item.TKDateE = StoredDate(QDate(2027, 1, 2));
    item.CheckNo = QStringLiteral("CK");
    item.StoreID = QStringLiteral("S001");
    item.DelMark = QStringLiteral("D");
    item.EStoreID = QStringLiteral("E1");
    item.UStoreID = QStringLiteral("U1");
    // A remark that reads like the start of an SQL call.
    item.TKRemark = QStringLiteral("left(x");
    return item;
}

// TKDateU is never set on the ticket and is expected to be empty.
const QString kTicketColumns =
    QStringLiteral("CSNO, TKBatch, TKType, TKNo, TKDateU, CheckNo, StoreID, DelMark, UStoreID, EStoreID, TKRemark");

}  // namespace

class TestRecordSale : public QObject {
    Q_OBJECT
private slots:
    // The stored rows carry the entry exactly as typed; the ticket numbers follow the tails.
    void recordsSale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("seqLens");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("numbers");  // first, second, last
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            // A single ticket has no second number to check.
            QTest::newRow((k + ": one ticket").constData())
                << QString::fromLatin1(kind) << "A00007"
                << "A00007" << 5 << 1 << QStringList{QStringLiteral("A00007"), QString(), QStringLiteral("A00007")};
            // With a five-character tail, 98 and 99 carry into "A00100", and five tickets end at
            // "A00102".
            QTest::newRow((k + ": carry").constData())
                << QString::fromLatin1(kind) << "A00098"
                << "A00102" << 5 << 5
                << QStringList{QStringLiteral("A00098"), QStringLiteral("A00099"), QStringLiteral("A00102")};
            // 1001 tickets with a four-character tail, XY0001 to XY1001, enough for the rows to be
            // written in more than one statement.
            QTest::newRow((k + ": three statements").constData())
                << QString::fromLatin1(kind) << "XY0001"
                << "XY1001" << 4 << 1001
                << QStringList{QStringLiteral("XY0001"), QStringLiteral("XY0002"), QStringLiteral("XY1001")};
        }
    }
    void recordsSale()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, seqLens);
        QFETCH(int, count);
        QFETCH(QStringList, numbers);
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        TKHRecord sale = aSale(first, last, count);
        QList<qint64> progress;
        // The callback receives the rows written so far and the total after each piece.
        QCOMPARE(db.record(sale, seqLens,
                           [&](qint64 written, qint64 total) {
                               // The total is the sale's ticket count on every call.
                               QCOMPARE(total, qint64(count));
                               progress << written;
                           }),
                 RecordOutcome::Recorded);
        // Progress after every piece, ending with the whole sale.
        QVERIFY(!progress.isEmpty());
        // The reported counts only grow, and the last one covers the whole sale.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(progress.last(), qint64(count));
        // A recorded sale shows no message box.
        QVERIFY(db.home.ui.boxes.isEmpty());

        // The first sale in a fresh database draws number 1 of the current month.
        QCOMPARE(sale.TKBatch, saleNumber(1));
        // Amount is price times count: 50 is 5000 cents, so 5 tickets give 25000 cents whatever
        // TKAmt held.
        QCOMPARE(sale.TKAmt.cents(), 5000 * count);
        // RNo is read back from the inserted header.
        QCOMPARE(db.scalar(QStringLiteral("SELECT RNo FROM TK_H")).toLongLong(), sale.RNo);
        QVERIFY(sale.RNo > 0);
        const TKHRecord typed = aSale(first, last, count);
        // Every text column must match the typed sale, so no quote, tab or newline was altered on
        // the way in.
        const QStringList header{typed.CSNO,         sale.TKBatch,       typed.TKType,           typed.TKDscp,
                                 typed.TKNoB.text(), typed.TKNoE.text(), QString::number(count), typed.TKCust,
                                 typed.TEL1,         typed.TEL2,         typed.Mobile,           typed.ZIP,
                                 typed.ADDR1,        typed.ADDR2,        typed.StoreID,          typed.Remark};
        QCOMPARE(db.rows(QStringLiteral("SELECT ") + kHeaderColumns + QStringLiteral(" FROM TK_H")),
                 QStringList{header.join(QLatin1Char('|'))});
        QCOMPARE(db.rows(QStringLiteral("SELECT TKDateS, TKValidDate FROM TK_H")),
                 QStringList{QStringLiteral("2026-12-13|2027-12-13")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKAmt FROM TK_H")).toDouble(), 50.0 * count);
        // A new sale has its FileDate set and no UpdDate.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_H WHERE FileDate IS NOT NULL AND UpdDate IS NULL")).toInt(),
                 1);

        // Every ticket row: the sale's values, its own number, the unused columns empty.
        QCOMPARE(db.count(QStringLiteral("TK_I")), qint64(count));
        // Each ticket row holds a number of its own.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT TKNo) FROM TK_I")).toLongLong(), qint64(count));
        const QString same = typed.CSNO + QLatin1Char('|') + sale.TKBatch + QStringLiteral("|G500|S001");
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT CSNO, TKBatch, TKType, StoreID FROM TK_I")), QStringList{same});
        // TKDateE carries the sale's valid date, FileDate is set, and TKDateU, UpdDate and the
        // columns the sale gives no value stay empty.
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT TKDateS, TKDateE, "
                                        "CASE WHEN FileDate IS NULL THEN 'none' ELSE 'set' END, "
                                        "CASE WHEN UpdDate IS NULL THEN 'none' ELSE 'set' END, "
                                        "CASE WHEN TKDateU IS NULL THEN 'none' ELSE 'set' END, "
                                        "CheckNo, DelMark, UStoreID, EStoreID, TKRemark FROM TK_I")),
                 QStringList{QStringLiteral("2026-12-13|2027-12-13|set|none|none|||||")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT TKPrice) FROM TK_I")).toInt(), 1);
        // Each row carries the unit price of 50, not the amount.
        QCOMPARE(db.scalar(QStringLiteral("SELECT MIN(TKPrice) FROM TK_I")).toDouble(), 50.0);
        // Numbers are read in insertion order, and the first, second and last are checked.
        const QStringList stored = db.rows(QStringLiteral("SELECT TKNo FROM TK_I ORDER BY RNo"));
        QCOMPARE(stored.first(), numbers[0]);
        if (!numbers[1].isEmpty())
            QCOMPARE(stored[1], numbers[1]);
        QCOMPARE(stored.last(), numbers[2]);
    }

    // A drawn number that TK_H already holds is passed before anything is written, however many sales (of other stores
    // in a shared database) used the month's numbers: all of them in one step.
    void duplicateNumberDrawnAgain_data()
    {
        QTest::addColumn<QString>("kind");
        // This month's sale numbers already taken in TK_H, written as another store's sales.
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("drawn");
        QList<int> first150;
        for (int n = 1; n <= 150; ++n)
            first150 << n;
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            QTest::newRow((k + ": two used").constData()) << QString::fromLatin1(kind) << QList<int>{1, 2} << 3;
            QTest::newRow((k + ": 150 used").constData()) << QString::fromLatin1(kind) << first150 << 151;
            // With 1 and 1200 used, the sale gets 1201: it moves past the highest used number
            // instead of into the gap at 2.
            QTest::newRow((k + ": one above 999").constData()) << QString::fromLatin1(kind) << QList<int>{1, 1200} << 1201;
        }
    }
    void duplicateNumberDrawnAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, used);
        QFETCH(int, drawn);
        QX_OPEN_SALE_DB(db, kind);
        // These rows go straight into TK_H, so the numbering series still offers its first number,
        // which is already taken.
        for (int n : used)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_H (TKBatch, StoreID) VALUES ('") + saleNumber(n)
                            + QStringLiteral("', 'S002')")));
        TKHRecord sale = aSale(QStringLiteral("A00001"), QStringLiteral("A00002"), 2);
        QCOMPARE(db.record(sale, 5), RecordOutcome::Recorded);
        QCOMPARE(sale.TKBatch, saleNumber(drawn));
        // The ticket rows carry the same drawn number.
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT TKBatch FROM TK_I")), QStringList{saleNumber(drawn)});
    }

    // Price and amount within what both kinds of column hold, never below zero: refused before anything is written,
    // with the limit named, the same on SQLite and PostgreSQL.
    void amountsWithinColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("refusal");  // empty: recorded
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kindText = QString::fromLatin1(kind);
            // A negative price is refused with its message.
            QTest::newRow((k + ": negative price").constData()) << kindText << "-500" << 2 << "單價不可小於0";
            // The largest price the column holds is accepted.
            QTest::newRow((k + ": widest price").constData()) << kindText << "999999999999.99" << 1 << "";
            // A price over the column's limit is refused, and the limit is named in the message.
            QTest::newRow((k + ": price beyond the column").constData())
                << kindText << "2000000000000" << 1 << "單價超過上限 999,999,999,999.99";
            // The price fits, but 999999999999 x 10001 is about 1.0e16, past the amount limit of
            // 9,999,999,999,999.99.
            QTest::newRow((k + ": amount beyond the column").constData())
                << kindText << "999999999999" << 10001 << "售價超過上限 9,999,999,999,999.99";
            // A price of zero is accepted.
            QTest::newRow((k + ": free tickets").constData()) << kindText << "0" << 3 << "";
        }
    }
    void amountsWithinColumns()
    {
        QFETCH(QString, kind);
        QFETCH(QString, price);
        QFETCH(int, count);
        QFETCH(QString, refusal);
        QX_OPEN_SALE_DB(db, kind);
        TKHRecord sale =
            aSale(QStringLiteral("A00001"), ticketNumberAt(TicketNo(QStringLiteral("A00001")), 5, count - 1).text(), count);
        sale.TKPrice = *Money::fromNumber(price.toDouble());
        EntryCheck refused;
        // refused receives the message of a refusal and stays empty on success.
        const RecordOutcome outcome = db.record(sale, 5, {}, &refused);
        QCOMPARE(refused.message, refusal);
        QCOMPARE(outcome, refusal.isEmpty() ? RecordOutcome::Recorded : RecordOutcome::Refused);
        // A refusal is handed back, never shown.
        QVERIFY(db.home.ui.boxes.isEmpty());
        QCOMPARE(db.count(QStringLiteral("TK_H")), refusal.isEmpty() ? 1 : 0);
        // The stored price goes through Money as well, so both sides are read the same way before
        // their text is compared.
        if (refusal.isEmpty())
            QCOMPARE(Money::fromNumber(db.scalar(QStringLiteral("SELECT TKPrice FROM TK_H")).toDouble())->text(),
                     sale.TKPrice.text());
    }

    // Numbering that fails writes nothing and shows nothing itself: the caller shows "編號作業錯誤!".
    void numberingFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("breakSeries");  // statement that breaks the series
        // On SQLite the series table is dropped; on PostgreSQL the function that draws the next
        // number is dropped.
        QTest::newRow("sqlite: series table gone") << "sqlite"
                                                   << "DROP TABLE xxNO";
        QTest::newRow("postgres: series function gone") << "postgres"
                                                        << "DROP FUNCTION getnonext";
    }
    void numberingFails()
    {
        QFETCH(QString, kind);
        QFETCH(QString, breakSeries);
        QX_OPEN_SALE_DB(db, kind);
        QVERIFY(db.exec(breakSeries));
        TKHRecord sale = aSale(QStringLiteral("A00001"), QStringLiteral("A00002"), 2);
        // Numbering fails before any write: no batch number, no rows and no message box.
        QCOMPARE(db.record(sale, 5), RecordOutcome::NumberingFailed);
        QVERIFY(sale.TKBatch.isEmpty());
        QCOMPARE(db.count(QStringLiteral("TK_H")), 0);
        QCOMPARE(db.count(QStringLiteral("TK_I")), 0);
        QVERIFY(db.home.ui.boxes.isEmpty());
    }

    // A failed write is logged and shown under its step and leaves no row of the sale; the
    // connection is left ready for the next sale.
    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("refusedTable");  // a row of it is refused
        QTest::addColumn<QString>("refusedColumn");
        QTest::addColumn<QString>("refusedValue");
        QTest::addColumn<QString>("procName");
        for (const char* kind : {"sqlite", "postgres"}) {
            const QByteArray k(kind);
            const QString kd = QString::fromLatin1(kind);
            // "12" is shorter than the five-character tail, so the program cannot count the range
            // and fails on its own before the database refuses anything.
            QTest::newRow((k + ": first number shorter than the tail").constData()) << kd << "12"
                                                                                    << "15"
                                                                                    << ""
                                                                                    << ""
                                                                                    << ""
                                                                                    << "ExecAddNew";
            // The row name places A00700 in the second statement of 1000 ticket rows, so the first
            // statement has already been written when the refusal comes.
            QTest::newRow((k + ": ticket refused in the second statement").constData()) << kd << "A00001"
                                                                                        << "A01000"
                                                                                        << "TK_I"
                                                                                        << "TKNo"
                                                                                        << "A00700"
                                                                                        << "ADD_TK_I";
            QTest::newRow((k + ": first ticket refused").constData()) << kd << "A00001"
                                                                      << "A01000"
                                                                      << "TK_I"
                                                                      << "TKNo"
                                                                      << "A00001"
                                                                      << "ADD_TK_I";
            // Here the header row itself is refused.
            QTest::newRow((k + ": header refused").constData()) << kd << "A00001"
                                                                << "A00010"
                                                                << "TK_H"
                                                                << "TKNoB"
                                                                << "A00001"
                                                                << "ADD_TK_H";
        }
    }
    void failedWriteLeavesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, refusedTable);
        QFETCH(QString, refusedColumn);
        QFETCH(QString, refusedValue);
        QFETCH(QString, procName);
        QX_OPEN_SALE_DB(db, kind);
        if (!refusedTable.isEmpty())
            QVERIFY(db.refuseRow(refusedTable, refusedColumn, refusedValue));
        // Every case passes a count of 1000, which matches A00001 to A01000.
        TKHRecord sale = aSale(first, last, 1000);
        EntryCheck refusal;
        // The failure comes back in refusal.failure rather than being shown.
        QCOMPARE(db.record(sale, 5, {}, &refusal), RecordOutcome::WriteFailed);
        // Handed back, shown by the screen as the screen shows it.
        QVERIFY(db.home.ui.boxes.isEmpty());
        // ShowErr then shows exactly one box for it.
        ShowErr(db.ctx(), refusal.failure);
        QCOMPARE(db.home.ui.boxes.size(), 1);
        // A range the program cannot count is its own failure, shown as its record; a database's
        // failure is told by its cause.
        if (procName == QStringLiteral("ExecAddNew"))
            QVERIFY(db.home.ui.boxes[0].text.startsWith(QStringLiteral("處理程序: (ExecAddNew)")));
        else
            QX_VERIFY_TOLD_BY_CAUSE(db.ctx(), db.home.ui.boxes[0].text, procName);
        // A failed write leaves RNo at 0 on the caller's record.
        QCOMPARE(sale.RNo, 0);
        QCOMPARE(db.count(QStringLiteral("TK_H")), 0);
        QCOMPARE(db.count(QStringLiteral("TK_I")), 0);

        // A second sale on the same connection must record, proving the failure left the
        // connection usable.
        TKHRecord next = aSale(QStringLiteral("B00001"), QStringLiteral("B00003"), 3);
        QCOMPARE(db.record(next, 5), RecordOutcome::Recorded);
        QCOMPARE(db.count(QStringLiteral("TK_H")), 1);
        QCOMPARE(db.count(QStringLiteral("TK_I")), 3);
    }

    // Each operation works on the connection it is given, in that connection's own SQL: a context opened on one
    // database records, corrects, cancels and deletes on another, of either kind, and each database keeps only
    // what was done on it.
    void operationsFollowTheirConnection_data()
    {
        QTest::addColumn<QString>("contextKind");
        QTest::addColumn<QString>("otherKind");
        QTest::newRow("sqlite context, sqlite database") << "sqlite"
                                                         << "sqlite";
        QTest::newRow("sqlite context, postgres database") << "sqlite"
                                                           << "postgres";
        QTest::newRow("postgres context, sqlite database") << "postgres"
                                                           << "sqlite";
    }
    void operationsFollowTheirConnection()
    {
        QFETCH(QString, contextKind);
        QFETCH(QString, otherKind);
        // The store database's context is used throughout; the other database only supplies the
        // connection.
        QX_OPEN_SALE_DB(store, contextKind);
        QX_OPEN_SALE_DB(other, otherKind);
        AppContext& ctx = store.ctx();
        const QSqlDatabase& db = other.ctx().gConn;
        TKHRecord sale = aSale(QStringLiteral("A00001"), QStringLiteral("A00010"), 10);
        // Each database needs the range issued before the sale can be recorded on it.
        QVERIFY(store.issue(sale));
        QVERIFY(other.issue(sale));

        TKHRecord elsewhere = sale;
        // The store's context with the other connection: the sale lands in the other database.
        QCOMPARE(recordSale(ctx, db, elsewhere, QString(), 5), RecordOutcome::Recorded);
        QCOMPARE(recordSale(ctx, ctx.gConn, sale, QString(), 5), RecordOutcome::Recorded);
        // Sales and ticket rows of a database, as "sales|tickets".
        const auto heldOn = [](KindDb& kindDb) {
            return kindDb.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_H")).toString() + QLatin1Char('|')
                + kindDb.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I")).toString();
        };
        // Each database holds exactly one sale of ten tickets.
        QCOMPARE(heldOn(other), QStringLiteral("1|10"));
        QCOMPARE(heldOn(store), QStringLiteral("1|10"));

        Failure failure;
        std::optional<QByteArray> version;
        // The version read from the other database is what updateSale needs to accept the
        // correction.
        QVERIFY2(saleVersion(db, elsewhere.RNo, version, failure) && version, qPrintable(failure.description));
        elsewhere.TKCust = QStringLiteral("另一位客戶");
        elsewhere.TKValidDate = StoredDate(QDate(2028, 1, 31));
        // The new valid date also rewrites every ticket row's TKDateE, leaving one distinct value,
        // 31 January 2028.
        QVERIFY(updateSale(ctx, db, elsewhere, *version).corrected());
        QCOMPARE(other.rows(QStringLiteral("SELECT DISTINCT TKDateE FROM TK_I")).size(), 1);
        QCOMPARE(StoredDate::fromColumn(other.scalar(QStringLiteral("SELECT TKDateE FROM TK_I"))).day(), QDate(2028, 1, 31));

        const SaleToCancel toCancel{QString::number(elsewhere.RNo),
                                    elsewhere.CSNO,
                                    elsewhere.TKBatch,
                                    elsewhere.TKNoB,
                                    elsewhere.TKNoE,
                                    QStringLiteral("50")};
        // Cancelling A00008 to A00010 takes 3 of the 10 tickets.
        const CancelCheck range = checkCancel(ctx, db, toCancel, QStringLiteral("A00008"), QStringLiteral("A00010"), 5);
        QCOMPARE(range.outcome, CancelCheck::Accepted);
        QCOMPARE(cancelTickets(ctx, db, toCancel, range).outcome, CancelCheck::Accepted);
        QCOMPARE(heldOn(other), QStringLiteral("1|7"));
        // 7 tickets are left at 50 each, so the amount is 350.
        QCOMPARE(other.scalar(QStringLiteral("SELECT TKAmt FROM TK_H")).toDouble(), 350.0);

        SaleEntry entry;
        entry.type = sale.TKType;
        entry.noB = sale.TKNoB;
        entry.noE = sale.TKNoE;
        entry.typedDateS = QStringLiteral("2026/12/13");
        // The check refuses this range while the other database still holds the sale.
        QVERIFY(!DataCheck(ctx, db, entry).ok);
        const std::optional<SaleToDelete> read = readSaleToDelete(ctx, db, QString::number(elsewhere.RNo), sale.TKType);
        QVERIFY(read);
        // The deletion empties only the other database; the store's sale stays.
        QVERIFY(deleteSale(ctx, db, *read, sale.TKType));
        QCOMPARE(heldOn(other), QStringLiteral("0|0"));
        QCOMPARE(heldOn(store), QStringLiteral("1|10"));
        // Once the sale is deleted, the same entry passes the check.
        QVERIFY(DataCheck(ctx, db, entry).ok);
    }

    // The four statements of the sale and ticket rows, word for word and blank for blank as they were first written,
    // read from the error file when the database refuses them.
    void statementsAsWritten()
    {
        QX_OPEN_SALE_DB(db, QStringLiteral("sqlite"));
        AppContext& ctx = db.ctx();
        TKHRecord sale;
        // RNo 7 is the row both UPDATE statements name.
        sale.RNo = 7;
        sale.CSNO = QStringLiteral("C1");
        sale.TKBatch = QStringLiteral("B1");
        sale.TKType = QStringLiteral("G5");
        sale.TKDscp = QStringLiteral("D");
        sale.TKNoB = TicketNo(QStringLiteral("A1"));
        sale.TKNoE = TicketNo(QStringLiteral("A2"));
        sale.TKDateS = StoredDate(QDate(2026, 12, 13));
        sale.TKValidDate = StoredDate(QDate(2027, 12, 13));
        sale.TKCount = 2;
        sale.TKPrice = *Money::fromNumber(50);
        sale.TKAmt = *Money::fromNumber(100);
        sale.TKCust = QStringLiteral("K");
        sale.TEL1 = QStringLiteral("t1");
        sale.TEL2 = QStringLiteral("t2");
        sale.Mobile = QStringLiteral("m");
        sale.ZIP = QStringLiteral("z");
        sale.ADDR1 = QStringLiteral("a1");
        sale.ADDR2 = QStringLiteral("a2");
        sale.StoreID = QStringLiteral("S1");
        sale.Remark = QStringLiteral("r");
        TKIRecord ticket;
        ticket.RNo = 7;
        ticket.CSNO = QStringLiteral("C1");
        ticket.TKBatch = QStringLiteral("B1");
        ticket.TKType = QStringLiteral("G5");
        ticket.TKNo = TicketNo(QStringLiteral("A1"));
        ticket.TKPrice = *Money::fromNumber(50);
        ticket.TKDateS = StoredDate(QDate(2026, 12, 13));
        ticket.TKDateE = StoredDate(QDate(2027, 12, 13));
        ticket.CheckNo = QStringLiteral("k");
        ticket.StoreID = QStringLiteral("S1");
        ticket.DelMark = QStringLiteral("N");
        ticket.UStoreID = QStringLiteral("u");
        ticket.EStoreID = QStringLiteral("e");
        ticket.TKRemark = QStringLiteral("x");
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_I (RNo, TKNo) VALUES (7, 'Z1')")));  // the row the correction meets
        // Inserts with CSNO C1 are refused in both tables, and so is every UPDATE of TK_I, so all
        // four writers fail and log their SQL.
        QVERIFY(db.refuseRow(QStringLiteral("TK_H"), QStringLiteral("CSNO"), QStringLiteral("C1")));
        QVERIFY(db.refuseRow(QStringLiteral("TK_I"), QStringLiteral("CSNO"), QStringLiteral("C1")));
        QVERIFY(db.refuseAll(QStringLiteral("TK_I"), QStringLiteral("UPDATE")));
        QVERIFY(!ADD_TK_H(ctx, sale, ctx.gConn));
        QVERIFY(!UPD_TK_H(ctx, sale, ctx.gConn));  // no row 7
        QVERIFY(!ADD_TK_I(ctx, ticket, ctx.gConn));
        QVERIFY(!UPD_TK_I(ctx, ticket, ctx.gConn));
        // The error file is read as Big5 text.
        const QString logged = readBig5(ctx.gErrFile);
        // The dialect's current-time SQL stands where FileDate and UpdDate take the time.
        const QString now = dialectOf(ctx.gConn).nowSql;
        // The statements, spacing included; FileDate = FileDate keeps the first filing time when a
        // row is updated.
        const QStringList statements{
            QStringLiteral("INSERT INTO TK_H (  CSNO ,  TKBatch,  TKType,  TKDscp,  TKNoB,  TKNoE,  TKDateS,  TKValidDate,  "
                           "TKCount,  TKPrice,  TKAmt,  TKCust,  TEL1,  TEL2,  Mobile , ZIP ,  ADDR1 ,  ADDR2 , StoreID,  "
                           "Remark,  FileDate  ) VALUES ( 'C1', 'B1', 'G5', 'D', 'A1', 'A2', '2026-12-13', '2027-12-13', 2, "
                           "50, 100, 'K', 't1', 't2', 'm', 'z', 'a1', 'a2', 'S1', 'r', ")
                + now + QStringLiteral(") "),
            QStringLiteral("UPDATE TK_H SET  CSNO = 'C1',  TKBatch = 'B1',  TKType = 'G5',  TKDscp = 'D',  TKNoB = 'A1',  "
                           "TKNoE = 'A2',  TKDateS = '2026-12-13',  TKValidDate = '2027-12-13',  TKCount = 2,  TKPrice = 50,  "
                           "TKAmt = 100,  TKCust = 'K',  TEL1 = 't1',  TEL2 = 't2',  Mobile = 'm',  ZIP = 'z',  ADDR1 = 'a1',  "
                           "ADDR2 = 'a2',  StoreID = 'S1',  Remark = 'r',  FileDate =  FileDate ,  UpdDate =  ")
                + now + QStringLiteral(" WHERE RNo = 7"),
            QStringLiteral("INSERT INTO TK_I (  CSNO ,  TKBatch,  TKType,  TKNo,  TKPrice,  TKDateS,  TKDateU,  TKDateE,  "
                           "CheckNo , StoreID,  DelMark ,  UStoreID ,  EStoreID ,  TKRemark,  FileDate  ) VALUES ( 'C1', 'B1', "
                           "'G5', 'A1', 50, '2026-12-13', NULL, '2027-12-13', 'k', 'S1', 'N', 'u', 'e', 'x', ")
                + now + QStringLiteral(") "),
            QStringLiteral("UPDATE TK_I SET  CSNO = 'C1',  TKBatch = 'B1',  TKType = 'G5',  TKNo = 'A1',  TKPrice = 50,  "
                           "TKDateS = '2026-12-13',  TKDateU = NULL,  TKDateE = '2027-12-13',  CheckNo = 'k',  StoreID = 'S1',  "
                           "DelMark = 'N',  UStoreID = 'u',  EStoreID = 'e',  TKRemark = 'x',  FileDate =  FileDate ,  "
                           "UpdDate =  ")
                + now + QStringLiteral(" WHERE RNo = 7")};
        // Each statement must appear wrapped as "[SQL: ...]".
        for (const QString& statement : statements)
            QVERIFY2(logged.contains(QStringLiteral("[SQL: ") + statement + QLatin1Char(']')), qPrintable(statement));
    }

    // ADD_TK_I alone: each value in the column of its own name, the key read back.
    void singleTicketRow_data() { addKinds(); }
    void singleTicketRow()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        TKIRecord item = aTicket();
        // ADD_TK_I writes the new key back into RNo.
        QVERIFY(ADD_TK_I(db.ctx(), item, db.ctx().gConn));
        QVERIFY(item.RNo > 0);
        // Every value lands in its own column unchanged, and TKDateU stays empty.
        QCOMPARE(db.rows(QStringLiteral("SELECT RNo, ") + kTicketColumns + QStringLiteral(", TKDateS, TKDateE FROM TK_I")),
                 QStringList{QString::number(item.RNo)
                             + QStringLiteral("|C'1\\\t|B1|G500|A00001||CK|S001|D|U1|E1|left(x|2026-12-13|2027-01-02")});
        // The price keeps its 12.5.
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKPrice FROM TK_I")).toDouble(), 12.5);
    }

    // Every road of the ticket rows stores what ADD_TK_I stores, one number to a row.
    void ticketRowRoads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("road");
        // Each database kind is run with each of the three roads.
        for (const char* kind : {"sqlite", "postgres"})
            for (const auto& [name, road] :
                 {std::pair{"fastest", RowRoad::Fastest}, std::pair{"copied rows", RowRoad::CopiedRows},
                  std::pair{"value rows", RowRoad::ValueRows}})
                QTest::newRow((QByteArray(kind) + ": " + name).constData()) << QString::fromLatin1(kind) << int(road);
    }
    void ticketRowRoads()
    {
        QFETCH(QString, kind);
        QFETCH(int, road);
        QX_OPEN_SALE_DB(db, kind);
        TKIRecord single = aTicket();
        // One row written alone under its own batch gives the reference values.
        single.TKBatch = QStringLiteral("ALONE");
        QVERIFY(ADD_TK_I(db.ctx(), single, db.ctx().gConn));
        // Two full multi-row statements plus three rows, so the last statement is a partial one.
        const qint64 count = 2 * kCopiedRowsPerStatement + 3;
        Failure failure;
        // Numbers start at A00001 and count in a five-character tail.
        QVERIFY2(writeTicketRows(db.ctx(), db.ctx().gConn, aTicket(), *TicketNumbers::of(TicketNo(QStringLiteral("A00001")), 5),
                                 count, {}, failure, RowRoad(road)),
                 qPrintable(failure.description));
        const QString columns = QStringLiteral("CSNO, TKType, TKPrice * 2, TKDateS, TKDateU, TKDateE, CheckNo, StoreID, "
                                               "DelMark, UStoreID, EStoreID, TKRemark");
        // Every B1 row shares one set of values, and that set equals the reference row's.
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT ") + columns + QStringLiteral(" FROM TK_I WHERE TKBatch = 'B1'")),
                 db.rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM TK_I WHERE TKBatch = 'ALONE'")));
        // Every one of the rows has its own number.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT TKNo) FROM TK_I WHERE TKBatch = 'B1'")).toLongLong(), count);
        // The highest number is count - 1 steps past A00001.
        QCOMPARE(db.scalar(QStringLiteral("SELECT MAX(TKNo) FROM TK_I WHERE TKBatch = 'B1'")).toString(),
                 ticketNumberAt(TicketNo(QStringLiteral("A00001")), 5, count - 1).text());
        // No row on any road lacks its FileDate.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE FileDate IS NULL")).toInt(), 0);
    }
};

QX_TEST_MAIN(TestRecordSale)
#include "tst_recordsale.moc"
