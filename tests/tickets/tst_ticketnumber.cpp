/*
 * Checks, row by row, how the ticket-number helpers read text. tailDigits and tailValue read a
 * tail, and lengthSetting reads a length setting. Each _data slot builds a table of named rows,
 * and the slot of the same name is run once per row: it fetches that row's columns and compares
 * them with what the helper returns.
 */
#include "values/ticketnumber.h"
#include "testmain.h"

class TestTicketNumber : public QObject {
    Q_OBJECT

private slots:
    void tailValue_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<qint64>("value");  // -1: too large for 64 bits
        QTest::newRow("leading zeros do not count") << QStringLiteral("00120") << QStringLiteral("120") << qint64(120);
        QTest::newRow("all zeros") << QStringLiteral("00000") << QStringLiteral("0") << qint64(0);
        QTest::newRow("stops at a letter") << QStringLiteral("0012AB3") << QStringLiteral("12") << qint64(12);
        QTest::newRow("letter first") << QStringLiteral("AB12") << QStringLiteral("0") << qint64(0);
        QTest::newRow("empty") << QString() << QStringLiteral("0") << qint64(0);
        QTest::newRow("blank first") << QStringLiteral(" 12") << QStringLiteral("0") << qint64(0);
        QTest::newRow("sign first") << QStringLiteral("-5") << QStringLiteral("0") << qint64(0);
        // Only ASCII 0-9 count: a non-ASCII digit character in front stops the scan, so the 4
        // after it is never reached.
        QTest::newRow("other digits do not count") << QStringLiteral("٣4") << QStringLiteral("0") << qint64(0);
        // These two rows pin the 64-bit edge. 9223372036854775808 is one above the qint64 maximum,
        // so tailDigits still returns all nineteen digits with the zeros stripped, while tailValue
        // gives no value.
        QTest::newRow("largest 64-bit") << QStringLiteral("9223372036854775807") << QStringLiteral("9223372036854775807")
                                        << std::numeric_limits<qint64>::max();
        QTest::newRow("beyond 64 bits keeps every digit")
            << QStringLiteral("0009223372036854775808X") << QStringLiteral("9223372036854775808") << qint64(-1);
    }

    void tailValue()
    {
        QFETCH(QString, tail);
        QFETCH(QString, digits);
        QFETCH(qint64, value);
        QCOMPARE(tailDigits(tail), digits);
        // The qint64 column cannot hold an empty optional, so a negative expected value stands for
        // std::nullopt. Every real value in the table is zero or more.
        QCOMPARE(::tailValue(tail), value < 0 ? std::nullopt : std::optional(value));
    }

    void lengthSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("number") << QStringLiteral("8") << 8;
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << 12;
        QTest::newRow("words after") << QStringLiteral("6 digits") << 6;
        QTest::newRow("no number") << QStringLiteral("abc") << 0;
        QTest::newRow("empty") << QString() << 0;
        // A number too large for an int gives 0, not a clipped length.
        QTest::newRow("too large for a length") << QStringLiteral("99999999999") << 0;
    }

    void lengthSetting()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(::lengthSetting(text), length);
    }
};

QX_TEST_MAIN(TestTicketNumber)
#include "tst_ticketnumber.moc"
