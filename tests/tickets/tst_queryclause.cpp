/*
 * Tests three things from the sales query form: the WHERE clause built from it, the date check
 * behind its date fields, and the zero padding of ticket numbers. buildQueryWhere reads the
 * workstation's APID and store from an AppContext and the six typed fields from a QueryConditions.
 * It appends one condition per filled field to the fixed " Where  1 = 1 " base. Expected clauses
 * are exact text, so spacing, clause order and quoting are all checked. A bad date refuses the
 * whole clause with an error and leaves the output untouched.
 */
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "tickets/queryclause.h"
#include "testmain.h"

class TestQueryClause : public QObject {
    Q_OBJECT

private slots:
    void where_data()
    {
        QTest::addColumn<QString>("apid");
        QTest::addColumn<QStringList>("fields");  // type, store, date from, date to, number from, number to
        QTest::addColumn<int>("fixedLens");
        QTest::addColumn<QString>("where");

        const QString base = QStringLiteral(" Where  1 = 1 ");
        // A store workstation is always limited to its own store, ctx.gStoreID, and this condition
        // comes last.
        const QString own = QStringLiteral(" And StoreID = 'S01'");
        const QString store = QStringLiteral("QM");
        // Only this APID, in either case, lifts the own-store limit and takes the typed store
        // instead.
        const QString hq = QStringLiteral("ZHQ");
        QTest::newRow("store, nothing filled") << store << QStringList(6) << 0 << base + own;
        QTest::newRow("headquarters, nothing filled") << hq << QStringList(6) << 0 << base;
        QTest::newRow("headquarters in lower case") << QStringLiteral("zhq") << QStringList(6) << 0 << base;
        // At a store the typed store is ignored and the own store is used.
        QTest::newRow("store ignores the store field")
            << store << QStringList{{}, QStringLiteral("S99"), {}, {}, {}, {}} << 0 << base + own;
        // The typed store is trimmed before it is used.
        QTest::newRow("headquarters takes the store field") << hq << QStringList{{}, QStringLiteral(" S99 "), {}, {}, {}, {}} << 0
                                                            << base + QStringLiteral(" And StoreID = 'S99'");
        QTest::newRow("blank fields count as empty")
            << hq << QStringList{QStringLiteral("  "), QStringLiteral(" "), QStringLiteral(" "), {}, QStringLiteral("  "), {}}
            << 0 << base;
        QTest::newRow("type") << store << QStringList{QStringLiteral("A1"), {}, {}, {}, {}, {}} << 0
                              << base + QStringLiteral(" And TKType = 'A1'") + own;
        // Every single quote is doubled, so the typed text stays one literal.
        QTest::newRow("quotes stay inside the literal")
            << hq << QStringList{QStringLiteral("x' Or '1'='1"), QStringLiteral("a'b"), {}, {}, {}, {}} << 0
            << base + QStringLiteral(" And TKType = 'x'' Or ''1''=''1' And StoreID = 'a''b'");
        // Both typed forms give the same ISO dates.
        QTest::newRow("dates") << hq << QStringList{{}, {}, QStringLiteral("2024/01/02"), QStringLiteral("20240131"), {}, {}} << 0
                               << base + QStringLiteral(" And TKDateS >= '2024-01-02' And TKDateS <= '2024-01-31'");
        // The from number is compared with TKNoE and the to number with TKNoB, so a sale is kept
        // when its range overlaps the typed one. With fixedLens 0 both numbers stay as typed.
        QTest::newRow("number as typed") << hq << QStringList{{}, {}, {}, {}, QStringLiteral("500"), QStringLiteral("00789")} << 0
                                         << base + QStringLiteral(" And TKNoE >= '500' And TKNoB <= '00789'");
        // fixedLens 6 pads "500" to "000500".
        QTest::newRow("number padded") << hq << QStringList{{}, {}, {}, {}, QStringLiteral("500"), QStringLiteral("000789")} << 6
                                       << base + QStringLiteral(" And TKNoE >= '000500' And TKNoB <= '000789'");
        // "12AB" keeps its leading digits "12", padded to "0012"; "AB12" has none and pads to
        // "0000".
        QTest::newRow("number with letters reads its leading digits")
            << hq << QStringList{{}, {}, {}, {}, QStringLiteral("12AB"), QStringLiteral("AB12")} << 4
            << base + QStringLiteral(" And TKNoE >= '0012' And TKNoB <= '0000'");
        // Only the first four digits are kept.
        QTest::newRow("number too long is cut") << hq << QStringList{{}, {}, {}, {}, QStringLiteral("1234567"), {}} << 4
                                                << base + QStringLiteral(" And TKNoE >= '1234'");
        // Digits past what a 64-bit integer holds are kept as text.
        QTest::newRow("number beyond 64 bits")
            << hq << QStringList{{}, {}, {}, {}, QStringLiteral("123456789012345678901234"), {}} << 24
            << base + QStringLiteral(" And TKNoE >= '123456789012345678901234'");
        // With fixedLens 0 the number is trimmed, upper-cased and turned from full-width into
        // plain characters, so "ＧＡ０００２０" becomes "GA00020".
        QTest::newRow("number as stored, however typed")
            << hq << QStringList{{}, {}, {}, {}, QStringLiteral(" ga00011 "), QStringLiteral("ＧＡ０００２０")} << 0
            << base + QStringLiteral(" And TKNoE >= 'GA00011' And TKNoB <= 'GA00020'");
        // A quote in a number is doubled as well.
        QTest::newRow("quote in a number as typed")
            << hq << QStringList{{}, {}, {}, {}, QStringLiteral("5'"), {}} << 0 << base + QStringLiteral(" And TKNoE >= '5'''");
    }

    void where()
    {
        QFETCH(QString, apid);
        QFETCH(QStringList, fields);
        QFETCH(int, fixedLens);
        QFETCH(QString, where);
        AppContext ctx;
        ctx.gAPID = apid;
        ctx.gStoreID = QStringLiteral("S01");
        const QueryConditions c{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
        QString built, error;
        // The clause is built with the SQLite dialect; a true return means no field was refused.
        QVERIFY(buildQueryWhere(ctx, dialectOfKind(QStringLiteral("SQLITE3")), c, fixedLens, built, error));
        QCOMPARE(built, where);
    }

    void badDateRefusesTheClause_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("month 13") << QStringLiteral("2024/13/01") << QString();
        QTest::newRow("seven digits") << QString() << QStringLiteral("2024010");
        QTest::newRow("letters") << QStringLiteral("abc") << QString();
    }

    void badDateRefusesTheClause()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        AppContext ctx;
        ctx.gAPID = QStringLiteral("ZHQ");
        QString where = QStringLiteral("unchanged"), error;
        QVERIFY(!buildQueryWhere(ctx, dialectOfKind(QStringLiteral("SQLITE3")), QueryConditions{{}, {}, from, to, {}, {}}, 0,
                                 where, error));
        QCOMPARE(error, QStringLiteral("日期格式錯誤"));
        // On refusal the output keeps whatever it held before.
        QCOMPARE(where, QStringLiteral("unchanged"));
    }

    void dateCheck_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shown");
        const QString western = QStringLiteral("YYYY/MM/DD");
        const QString roc = QStringLiteral("CC/MM/DD");
        QTest::newRow("empty") << western << QString() << true << QString();
        // Blank text is accepted and handed back unchanged.
        QTest::newRow("blank") << western << QStringLiteral("   ") << true << QStringLiteral("   ");
        QTest::newRow("with separators") << western << QStringLiteral("2024/02/29") << true << QStringLiteral("2024/02/29");
        // Eight digits get their separators added.
        QTest::newRow("separators added") << western << QStringLiteral("20240229") << true << QStringLiteral("2024/02/29");
        // 2023 has no 29 February.
        QTest::newRow("no such day") << western << QStringLiteral("20230229") << false << QString();
        QTest::newRow("wrong length") << western << QStringLiteral("2024022") << false << QString();
        QTest::newRow("roc year") << roc << QStringLiteral("13/01/02") << true << QStringLiteral("13/01/02");
        // Six digits in the two-digit-year calendar get separators after the year and after the
        // month.
        QTest::newRow("roc digits") << roc << QStringLiteral("130102") << true << QStringLiteral("13/01/02");
    }

    void dateCheck()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QString, shown);
        AppContext ctx;
        ctx.gCalendar = calendar;
        QString out;
        QCOMPARE(checkQueryDate(ctx, typed, out), valid);
        if (valid)
            QCOMPARE(out, shown);
    }

    void padNumber_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("padded");
        QTest::newRow("zeros in front") << QStringLiteral("123") << 8 << QStringLiteral("00000123");
        QTest::newRow("exact") << QStringLiteral("123456") << 6 << QStringLiteral("123456");
        // Over the length, the leading characters are kept: "1234567" cut to 3 gives "123".
        QTest::newRow("first digits kept") << QStringLiteral("1234567") << 3 << QStringLiteral("123");
        // A zero length gives empty text whatever the value.
        QTest::newRow("zero length") << QStringLiteral("12") << 0 << QString();
    }

    void padNumber()
    {
        QFETCH(QString, value);
        QFETCH(int, length);
        QFETCH(QString, padded);
        QCOMPARE(PadNumber(value, length), padded);
    }
};

QX_TEST_MAIN(TestQueryClause)
#include "tst_queryclause.moc"
