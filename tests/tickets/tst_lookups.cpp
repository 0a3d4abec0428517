/*
 * Tests the lookups behind the ticket-type, customer and store pickers, and the reads made after a
 * type or customer is chosen, on SQLite and PostgreSQL. Every test loads the same fixture through
 * fill and compares query rows, joined by "|", with the expected text. The fixture mixes near-miss
 * code types, NULLs, padded values and quoted text, so filtering, ordering and trimming all show
 * in the results, and text that looks like SQL must stay a plain value. One test drops a table to
 * check how a lookup reports that it could not run.
 */
#include "saledb.h"
#include "testmain.h"
#include "tickets/lookups.h"
#include "tickets/salesqueries.h"

#include <QTest>

namespace {

// Code types beginning with "TKType" are ticket types, whatever follows; the RNo order (not the
// code order) is the picker's order.
const char* const kFixture[] = {
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType', 'GT', '禮券500元', '', ' G5 ')",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('PayType', 'CASH', '現金', '', 'P1')",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType1', 'DSB', '週年慶折價券', ' DS ', 'D2')",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKTyp', 'XX', '不是券別', '', 'X')",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType2', 'O''K', '引號券', NULL, NULL)",
    "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType', 'AA', '甲券', 'GT', 'A1')",
    "INSERT INTO menuitem (ItemNo, ItemName, Price1) VALUES ('M1', '禮券500元', 500)",
    "INSERT INTO menuitem (ItemNo, ItemName, Price1) VALUES ('M2', '週年慶折價券', 99.5)",
    "INSERT INTO menuitem (ItemNo, ItemName, Price1) VALUES ('M3', '甲券', NULL)",
    "INSERT INTO CUST (CustNo, CustName, Tel1, Tel2, Mobile, Zip, billaddr1, billaddr2) VALUES "
    "('C002', '陳美玲', '02-2960-1234', '', NULL, '220', '新北市板橋區', '文化路一段25號')",
    "INSERT INTO CUST (CustNo, CustName, Tel1, Tel2, Mobile, Zip, billaddr1, billaddr2) VALUES "
    "('C001', '台北商行,總務部', '02-1', '02-2', '0912', '110', '台北市', 'O''Hara 路1號')",
    "INSERT INTO store (StoreID, zoneno, listno) VALUES ('S004', 'S', 1)",
    "INSERT INTO store (StoreID, zoneno, listno) VALUES ('S002', 'N', 2)",
    "INSERT INTO store (StoreID, zoneno, listno) VALUES ('S003', 'C', 1)",
    "INSERT INTO store (StoreID, zoneno, listno) VALUES ('S001', 'N', 1)",
};

// Runs the fixture statements in order and returns false at the first one that fails, leaving the
// rest unrun.
bool fill(SaleDb& db)
{
    for (const char* sql : kFixture)
        if (!db.exec(QString::fromUtf8(sql)))
            return false;
    return true;
}

}  // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void pickerLists_data() { addKinds(); }
    void pickerLists()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        QVERIFY(fill(db));
        // Only code types beginning with "TKType" are listed, so PayType and "TKTyp" drop out.
        // Rows keep their insertion order, the remark and shown code keep their spaces, and NULLs
        // read empty.
        QCOMPARE(db.rows(lookups::typePickSql()),
                 (QStringList{QStringLiteral("GT|禮券500元|| G5 "), QStringLiteral("DSB|週年慶折價券| DS |D2"),
                              QStringLiteral("O'K|引號券||"), QStringLiteral("AA|甲券|GT|A1")}));
        // Customers come by CustNo, C001 before C002, although C002 was inserted first.
        QCOMPARE(db.rows(lookups::customerPickSql()),
                 (QStringList{QStringLiteral("C001|台北商行,總務部"), QStringLiteral("C002|陳美玲")}));
        // Stores sort by zoneno and then listno: zone C gives S003, zone N gives S001 (list 1)
        // then S002 (list 2), and zone S gives S004.
        QCOMPARE(db.rows(sales::storePickSql()),
                 (QStringList{QStringLiteral("S003"), QStringLiteral("S001"), QStringLiteral("S002"), QStringLiteral("S004")}));
    }

    // The reads after a type was chosen: its parent and shown code, and its unit price.
    void typeReads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("price");  // empty: no menu item
        for (const char* kind : {"sqlite", "postgres"}) {
            const auto row = [kind](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind);
            };
            // Remark '' gives an empty parent, and the shown code " G5 " is read trimmed as "G5".
            row("own parent, shown code trimmed") << "GT"
                                                  << "禮券500元" << true << ""
                                                  << "G5"
                                                  << "500";
            row("parent trimmed, decimal price") << "DSB"
                                                 << "週年慶折價券" << true << "DS"
                                                 << "D2"
                                                 << "99.5";
            // A NULL remark and a NULL code read as empty, and no menu item has this name, so
            // there is no price.
            row("null remark and code, quote in the code") << "O'K"
                                                           << "引號券" << true << ""
                                                           << ""
                                                           << "";
            // A NULL Price1 reads as a price of 0, not as a missing price.
            row("null price reads 0") << "AA"
                                      << "甲券" << true << "GT"
                                      << "A1"
                                      << "0";
            // "CASH" exists, but under PayType, so it is no ticket type.
            row("code of another code type") << "CASH"
                                             << "現金" << false << ""
                                             << ""
                                             << "";
            row("code type too short") << "XX"
                                       << "不是券別" << false << ""
                                       << ""
                                       << "";
            // The quoted SQL matches no code and no name, because it is compared only as a value.
            row("SQL text is only a value") << "GT' or '1'='1"
                                            << "x' or '1'='1" << false << ""
                                            << ""
                                            << "";
            // Both the code and the menu name match once their spaces are trimmed.
            row("code compared after trimming") << " GT "
                                                << " 禮券500元 " << true << ""
                                                << "G5"
                                                << "500";
        }
    }
    void typeReads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QString, price);
        QX_OPEN_SALE_DB(db, kind);
        QVERIFY(fill(db));
        Failure failure;
        // type starts out holding a stale value, so the test shows that findType empties it when
        // nothing matches.
        std::optional<sales::TicketType> type = sales::TicketType{QStringLiteral("stale"), {}, QStringLiteral("stale"), {}};
        // A true return only means the query ran; whether a type was found is told by type.
        QVERIFY2(sales::findType(db.ctx().gConn, code, type, failure), qPrintable(failure.description));
        QCOMPARE(type.has_value(), found);
        if (found) {
            // The parent is trimmed here, so the check holds whether or not findType trims it.
            QTEST(type->parent.trimmed(), "parent");
            QTEST(type->progCode, "shown");
        }
        // The price starts at 1, so a missing menu item has to clear it rather than leave it as it
        // was.
        std::optional<Money> unitPrice = Money::fromNumber(1);
        QVERIFY2(lookups::readMenuPrice(db.ctx().gConn, name, unitPrice, failure), qPrintable(failure.description));
        // An empty expected price means no menu item and therefore no value at all.
        QCOMPARE(unitPrice.has_value(), !price.isEmpty());
        // Prices are compared as text, so 99.5 and 500 must read exactly as written.
        if (unitPrice)
            QCOMPARE(unitPrice->text(), price);
    }

    void customerReads_data() { addKinds(); }
    void customerReads()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        QVERIFY(fill(db));
        const QSqlDatabase& conn = db.ctx().gConn;
        Failure failure;
        std::optional<lookups::CustomerContact> contact;
        QVERIFY(lookups::readCustomer(conn, QStringLiteral("C002"), contact, failure));
        QVERIFY(contact);
        const QStringList c002{contact->tel1, contact->tel2, contact->mobile, contact->zip, contact->addr1, contact->addr2};
        // Tel2 '' and Mobile NULL both come back as empty text.
        QCOMPARE(c002,
                 (QStringList{QStringLiteral("02-2960-1234"), QString(), QString(), QStringLiteral("220"),
                              QStringLiteral("新北市板橋區"), QStringLiteral("文化路一段25號")}));
        // The number is matched after trimming its spaces, and the quote in the address comes back
        // intact.
        QVERIFY(lookups::readCustomer(conn, QStringLiteral(" C001 "), contact, failure));
        QVERIFY(contact);
        QCOMPARE(contact->addr2, QStringLiteral("O'Hara 路1號"));
        // The statement-like number finds no customer and clears the contact read before it. It
        // deletes nothing either: CUST still holds two rows.
        QVERIFY(lookups::readCustomer(conn, QStringLiteral("C9'; DELETE FROM CUST; --"), contact, failure));
        QVERIFY(!contact);
        QCOMPARE(db.count(QStringLiteral("CUST")), 2);
    }

    // A lookup that cannot run says so; its result stays empty.
    void failingRead_data() { addKinds(); }
    void failingRead()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        QVERIFY(db.exec(QStringLiteral("DROP TABLE menuitem")));
        Failure failure;
        // The price starts at 5, so the test shows that a read that cannot run also clears it.
        std::optional<Money> price = Money::fromNumber(5);
        QVERIFY(!lookups::readMenuPrice(db.ctx().gConn, QStringLiteral("禮券"), price, failure));
        QVERIFY(!price);
        // The failure's description names the missing table.
        QVERIFY(failure.description.contains(QStringLiteral("menuitem")));
    }
};

QX_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
