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
        const TicketNo stored(QStringLiteral("GA00011"));
        QCOMPARE(TicketNo(QStringLiteral(" ｇａ０００１１　")), stored);
        QCOMPARE(TicketNo(QStringLiteral("ga00011")).text(), QStringLiteral("GA00011"));
        QCOMPARE(TicketNumbers::of(TicketNo(QStringLiteral("ga00009")), 5)->at(2), stored);
        QVERIFY(TicketNo(QStringLiteral("ga00011")) < TicketNo(QStringLiteral("GA00020")));
        QVERIFY(TicketNo(QStringLiteral("GA00021")) > TicketNo(QStringLiteral("ga00020")));
        QVERIFY(TicketNo(QStringLiteral("   ")).isEmpty());
    }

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
    void money()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const std::optional<Money> amount = Money::fromNumber(value);
        QCOMPARE(amount.has_value(), !text.isEmpty());
        if (amount) {
            QCOMPARE(amount->text(), text);
            QCOMPARE(Money::fromNumber(amount->toDouble()), amount);
        }
    }

    // Products are exact to the cent, and one that no amount holds is refused, never wrapped.
    void moneyTimes()
    {
        QCOMPARE(Money::fromNumber(33.3)->times(3)->text(), QStringLiteral("99.9"));
        QCOMPARE(Money::fromNumber(0.1)->times(3)->text(), QStringLiteral("0.3"));
        QCOMPARE(Money::fromNumber(50)->times(-8)->text(), QStringLiteral("-400"));
        QCOMPARE(Money::fromNumber(12.5)->times(0)->text(), QStringLiteral("0"));
        QVERIFY(!Money::fromNumber(99999999999999.0)->times(2147483647));
        QVERIFY(!Money::fromNumber(-1)->times(std::numeric_limits<qint64>::min()));
    }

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
        ctx.gCalendar = calendar;
        const StoredDate date = StoredDate::fromTyped(ctx.dateStyle(), typed);
        QCOMPARE(date.day(), day);
        QCOMPARE(QuotDate(dialectOfKind(QStringLiteral("SQLITE3")), date.day()),
                 day.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + day.toString(Qt::ISODate) + QLatin1Char('\''));
    }
};

QX_TEST_MAIN(TestSaleValues)
#include "tst_salevalues.moc"
