/*
 * Checks the value types of a sale without a database. TicketNo is read from however it was typed
 * and ordered, and TicketNumbers steps through a range. Money is built from a double, from text,
 * from a driver column or as a product. StoredDate reads a typed date by the installation's
 * calendar style, and QuotDate turns it into a literal. Data rows pair an input with the one text
 * expected, where an empty text means no value, and amounts built from a number must read back
 * from their text unchanged. Only the date case needs an AppContext, for its calendar setting.
 */
#include "db/dialect.h"
#include "db/sqlliterals.h"
#include "frame/appcontext.h"
#include "values/money.h"
#include "values/storeddate.h"
#include "values/ticketrange.h"
#include "testmain.h"

// The value types a sale is made of: what they accept, and the one text each becomes.
class TestSaleValues : public QObject {
    Q_OBJECT

private slots:
    // However a number was typed, it is the same ticket number, and numbers order as the tables do.
    void ticketNumbers()
    {
        // Full-width letters and digits, lower case and blanks around, including a full-width
        // space, all give this same number.
        const TicketNo stored(QStringLiteral("GA00011"));
        QCOMPARE(TicketNo(QStringLiteral(" ｇａ０００１１　")), stored);
        QCOMPARE(TicketNo(QStringLiteral("ga00011")).text(), QStringLiteral("GA00011"));
        // The sequence part is five digits long, so position 2 from GA00009 is 00009 + 2 =
        // GA00011.
        QCOMPARE(TicketNumbers::of(TicketNo(QStringLiteral("ga00009")), 5)->at(2), stored);
        // Case does not affect order: ga00011 sorts before GA00020.
        QVERIFY(TicketNo(QStringLiteral("ga00011")) < TicketNo(QStringLiteral("GA00020")));
        QVERIFY(TicketNo(QStringLiteral("GA00021")) > TicketNo(QStringLiteral("ga00020")));
        QVERIFY(TicketNo(QStringLiteral("   ")).isEmpty());
    }

    // Cents round half away from zero: 12.345 gives 12.35 and -2.675 gives -2.68. 0.285, stored in
    // binary just below the half, still gives 0.29. Beyond fifteen significant digits the value
    // rounds there, so 99999999999999.99 gives 100000000000000. ±1e15, NaN and infinity give no
    // amount.
    void money_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");  // empty: no amount
        QTest::newRow("whole") << 500.0 << "500";
        QTest::newRow("one decimal") << 499.5 << "499.5";
        QTest::newRow("half a cent up") << 12.345 << "12.35";
        QTest::newRow("binary just below the half") << 0.285 << "0.29";
        QTest::newRow("below half a cent") << 0.004 << "0";
        QTest::newRow("negative") << -0.05 << "-0.05";
        QTest::newRow("negative half away from zero") << -2.675 << "-2.68";
        QTest::newRow("fifteen digits, no exponent") << 9999999999999.99 << "9999999999999.99";
        QTest::newRow("beyond fifteen digits") << 99999999999999.99 << "100000000000000";
        QTest::newRow("too large") << 1e15 << "";
        QTest::newRow("too small") << -1e15 << "";
        QTest::newRow("not a number") << std::nan("") << "";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
    }
    // Reading the text back must give the same amount, so the text loses no cent; trailing zeros
    // are dropped, as in 499.5 and 500.
    void money()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const std::optional<Money> amount = Money::fromNumber(value);
        QCOMPARE(amount.has_value(), !text.isEmpty());
        if (amount) {
            QCOMPARE(amount->text(), text);
            QCOMPARE(Money::fromText(amount->text()), amount);
        }
    }

    // Typed and stored texts are read digit by digit, where a double would lose the digits that
    // decide the cent.
    void moneyFromText_data()
    {
        // Unlike a double, "0.28499999999999999" keeps its digits and gives 0.28. Exponents of a
        // billion give 0 without overflowing. 999999999999999.994 rounds to 999999999999999.99,
        // the largest kept, while .995 rounds past it and is refused, so the limit is checked
        // after rounding. -0.001 gives "0", not "-0". Commas, inner blanks, full-width digits and
        // "inf" are refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");  // empty: no amount
        QTest::newRow("whole") << "500"
                               << "500";
        QTest::newRow("two decimals") << "33.30"
                                      << "33.3";
        QTest::newRow("half a cent up") << "0.285"
                                        << "0.29";
        QTest::newRow("just below half a cent") << "0.28499999999999999"
                                                << "0.28";
        QTest::newRow("negative") << "-0.05"
                                  << "-0.05";
        QTest::newRow("negative half away from zero") << "-2.675"
                                                      << "-2.68";
        QTest::newRow("minus zero") << "-0.001"
                                    << "0";
        QTest::newRow("plus sign, no whole part") << "+.5"
                                                  << "0.5";
        QTest::newRow("point without decimals") << "7."
                                                << "7";
        QTest::newRow("blanks around") << " \t12.5 "
                                       << "12.5";
        QTest::newRow("exponent") << "1e5"
                                  << "100000";
        QTest::newRow("exponent of SQLite's text") << "1.0e-02"
                                                   << "0.01";
        QTest::newRow("exponent far below") << "5e-1000000000"
                                            << "0";
        QTest::newRow("zero with a huge exponent") << "0e1000000000"
                                                   << "0";
        QTest::newRow("seventeen digits stay") << "99999999999999.99"
                                               << "99999999999999.99";
        QTest::newRow("rounds up to the largest") << "999999999999999.994"
                                                  << "999999999999999.99";
        QTest::newRow("rounds up beyond") << "999999999999999.995"
                                          << "";
        QTest::newRow("too large") << "1000000000000000"
                                   << "";
        QTest::newRow("too large by exponent") << "1e15"
                                               << "";
        QTest::newRow("huge") << "123456789012345678901234567890"
                              << "";
        QTest::newRow("too small") << "-1e15"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("sign alone") << "-"
                                    << "";
        QTest::newRow("point alone") << "."
                                     << "";
        QTest::newRow("exponent without digits") << "1e"
                                                 << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
        QTest::newRow("comma") << "12,5"
                               << "";
        QTest::newRow("letters") << "12a"
                                 << "";
        QTest::newRow("blank inside") << "1 000"
                                      << "";
        QTest::newRow("full-width digits") << "１２"
                                           << "";
        QTest::newRow("infinity") << "inf"
                                  << "";
    }
    void moneyFromText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        const std::optional<Money> amount = Money::fromText(typed);
        QCOMPARE(amount.has_value(), !text.isEmpty());
        if (amount)
            QCOMPARE(amount->text(), text);
    }

    // A money column as the drivers hand it over: NUMERIC's text read exactly, a computed number
    // as fromNumber reads it, 0 for NULL and what is no amount.
    void moneyFromColumn_data()
    {
        // Null, text that is no amount and an amount beyond the limit all become 0 rather than no
        // value.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("numeric text") << QVariant(QStringLiteral("12.50")) << "12.5";
        QTest::newRow("numeric text beyond a double") << QVariant(QStringLiteral("0.28499999999999999")) << "0.28";
        QTest::newRow("double") << QVariant(0.285) << "0.29";
        QTest::newRow("integer") << QVariant(qlonglong(1250)) << "1250";
        QTest::newRow("null") << QVariant() << "0";
        QTest::newRow("text that is no amount") << QVariant(QStringLiteral("abc")) << "0";
        QTest::newRow("too large") << QVariant(QStringLiteral("1e16")) << "0";
    }
    // fromColumn gives a Money, not an optional, so every unreadable value ends up as 0.
    void moneyFromColumn()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(Money::fromColumn(value).text(), text);
    }

    // Products are exact to the cent, and one that no amount holds is refused, never wrapped.
    void moneyTimes()
    {
        // 33.3 × 3 gives 99.9 even though the double product is just below it; 0.1 × 3 gives 0.3
        // likewise. 99999999999999 × 2147483647 is beyond any amount, and -1 × the smallest qint64
        // cannot be negated in 64 bits, so both give no amount.
        QCOMPARE(Money::fromNumber(33.3)->times(3)->text(), QStringLiteral("99.9"));
        QCOMPARE(Money::fromText(u"33.30")->times(3)->text(), QStringLiteral("99.9"));
        QCOMPARE(Money::fromNumber(0.1)->times(3)->text(), QStringLiteral("0.3"));
        QCOMPARE(Money::fromNumber(50)->times(-8)->text(), QStringLiteral("-400"));
        QCOMPARE(Money::fromNumber(12.5)->times(0)->text(), QStringLiteral("0"));
        QVERIFY(!Money::fromNumber(99999999999999.0)->times(2147483647));
        QVERIFY(!Money::fromNumber(-1)->times(std::numeric_limits<qint64>::min()));
    }

    // ROC years add 1911: 115 gives 2026. June 31 gives no date rather than rolling over to July
    // 1, and an empty text gives no date.
    void storedDates_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("day");  // null: no date
        QTest::newRow("western") << "YYYY/MM/DD"
                                 << "2026/12/13" << QDate(2026, 12, 13);
        QTest::newRow("roc") << "CC/MM/DD"
                             << "115/12/13" << QDate(2026, 12, 13);
        QTest::newRow("roc compact") << "CCMMDD"
                                     << "1151213" << QDate(2026, 12, 13);
        QTest::newRow("iso") << "yyyy-MM-dd"
                             << "2026-12-13" << QDate(2026, 12, 13);
        QTest::newRow("no day 31 in June") << "YYYY/MM/DD"
                                           << "2026/06/31" << QDate();
        QTest::newRow("empty") << "YYYY/MM/DD"
                               << "" << QDate();
    }
    // A typed date is read in the installation's style; the statement gets the literal the
    // stored form always gave, and NULL when there is no date.
    void storedDates()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, typed);
        QFETCH(QDate, day);
        AppContext ctx;
        // Set before dateStyle() is read, since the style comes from this calendar.
        ctx.gCalendar = calendar;
        const StoredDate date = StoredDate::fromTyped(ctx.dateStyle(), typed);
        QCOMPARE(date.day(), day);
        // On SQLite the literal is the ISO date in single quotes, and NULL when there is no date.
        QCOMPARE(QuotDate(dialectOfKind(QStringLiteral("SQLITE3")), date.day()),
                 day.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + day.toString(Qt::ISODate) + QLatin1Char('\''));
    }
};

QX_TEST_MAIN(TestSaleValues)
#include "tst_salevalues.moc"
