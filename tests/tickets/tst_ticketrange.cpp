/*
 * Checks the ticket-range helpers. TicketNo splits a number into a prefix and a tail of seqLens
 * characters. CalcTKCount counts an inclusive range from the two tails and records overflow into a
 * Failure. ticketNumberAt and TicketNumbers produce the numbers that follow a first one. Each
 * _data slot fills a table, and the slot of the same name runs once per row, using TicketNo built
 * from the row's text as input to the helper under test.
 */
#include "testfiles.h"
#include "testmain.h"
#include "values/ticketrange.h"

#include <QTest>

class TestTicketRange : public QObject {
    Q_OBJECT
private slots:
    // A number read once as prefix and tail; the tail's value only where it is digits that fit 64 bits.
    void prefixAndTail_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("seqLens");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<qint64>("value");  // -1: none
        QTest::newRow("default tail of 5") << "GA00011" << 5 << "GA"
                                           << "00011" << qint64(11);
        QTest::newRow("digits in the prefix") << "AB12001" << 3 << "AB12"
                                              << "001" << qint64(1);
        QTest::newRow("shorter than the tail") << "12" << 5 << ""
                                               << "12" << qint64(12);
        QTest::newRow("letter in the tail") << "GA0001X" << 5 << "GA"
                                            << "0001X" << qint64(-1);
        QTest::newRow("beyond 64 bits") << "A99999999999999999999" << 20 << "A"
                                        << "99999999999999999999" << qint64(-1);
        // A seqLens of 0 leaves the whole number in the prefix, and the empty tail has no value.
        QTest::newRow("no tail") << "A001" << 0 << "A001"
                                 << "" << qint64(-1);
    }
    void prefixAndTail()
    {
        QFETCH(QString, number);
        QFETCH(int, seqLens);
        QFETCH(qint64, value);
        const TicketNo ticket(number);
        QTEST(ticket.prefix(seqLens).toString(), "prefix");
        QTEST(ticket.tail(seqLens).toString(), "tail");
        // value_or(-1) turns a missing tail value into the table's -1 marker, so a single compare
        // covers both cases.
        QCOMPARE(ticket.tailValue(seqLens).value_or(-1), value);
    }

    void count_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("seqLens");
        QTest::addColumn<int>("count");
        // The count includes both ends: 10 - 1 + 1 = 10.
        QTest::newRow("default tail of 5") << "A00001"
                                           << "A00010" << 5 << 10;
        QTest::newRow("tail of 3 in front of digits") << "AB12001"
                                                      << "AB12010" << 3 << 10;
        // The count is not clamped when the range is reversed: 1 - 10 + 1 = -8.
        QTest::newRow("reversed counts below 1") << "A00010"
                                                 << "A00001" << 5 << -8;
        // Only the tails enter the count: 3 - 1 + 1 = 3, although the prefixes A and B differ.
        QTest::newRow("prefixes are not compared") << "A00001"
                                                   << "B00003" << 5 << 3;
        QTest::newRow("one ticket") << "A00007"
                                    << "A00007" << 5 << 1;
        QTest::newRow("shorter than the tail: whole text") << "12"
                                                           << "15" << 5 << 4;
        // A tail that is not all digits numbers no tickets: it would count wrong and invent numbers.
        QTest::newRow("letters in both tails") << "ABCDE"
                                               << "ABCDF" << 5 << 0;
        QTest::newRow("a letter inside the tails") << "AB12C34"
                                                   << "AB12C40" << 5 << 0;
        QTest::newRow("a letter at the end of the tails") << "GA0001X"
                                                          << "GA0002X" << 5 << 0;
        // A seqLens of 7 makes the tail the whole text GA00001, which holds letters, so the count
        // is 0.
        QTest::newRow("tail longer than the digits") << "GA00001"
                                                     << "GA00010" << 7 << 0;
        QTest::newRow("only the last tail") << "A00001"
                                            << "A0001X" << 5 << 0;
        // 2147483646 - 0 + 1 = 2147483647, the int maximum: the largest count that does not report
        // an overflow.
        QTest::newRow("largest count") << "0000000000"
                                       << "2147483646" << 10 << 2147483647;
    }
    void count()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, seqLens);
        Failure overflow;
        QTEST(CalcTKCount(TicketNo(first), TicketNo(last), seqLens, &overflow), "count");
        // Every count accepted here leaves the Failure empty, including the 0 given for non-digit
        // tails.
        QVERIFY(overflow.isEmpty());
    }

    // A count beyond 32 bits, or tails beyond 64, give 0 and the failure to record.
    void countOverflow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // 2147483647 - 0 + 1 = 2147483648, one above the int maximum.
        QTest::newRow("above 32 bits") << "A0000000000"
                                       << "A2147483647";
        // 0 - 2147483650 + 1 = -2147483649, one below the int minimum.
        QTest::newRow("below 32 bits") << "A2147483650"
                                       << "A0000000000";
        // Twenty nines do not fit in a qint64, so this row fails before any subtraction is made.
        QTest::newRow("tail above 64 bits") << "A00000000000000000001"
                                            << "A99999999999999999999";
    }
    void countOverflow()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        Failure overflow;
        // The seqLens is the length minus the one-letter prefix "A", so every digit is in the
        // tail.
        QCOMPARE(CalcTKCount(TicketNo(first), TicketNo(last), int(first.size()) - 1, &overflow), 0);
        QCOMPARE(overflow.code, failurecode::kOverflow);
        // The failure must name exactly this place, because the shown error reports it.
        QCOMPARE(overflow.where, QStringLiteral("fmQM305_CalcTKCount"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("seqLens");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("carry into the next digit")
            << "A00098" << 5 << 5
            << QStringList{QStringLiteral("A00098"), QStringLiteral("A00099"), QStringLiteral("A00100"), QStringLiteral("A00101"),
                           QStringLiteral("A00102")};
        // 99999 + 1 is written in full as 100000, so the number grows from six to seven characters
        // instead of wrapping to 00000.
        QTest::newRow("growth past the tail length")
            << "A99998" << 5 << 3 << QStringList{QStringLiteral("A99998"), QStringLiteral("A99999"), QStringLiteral("A100000")};
        QTest::newRow("tail of 3") << "AB12001" << 3 << 2 << QStringList{QStringLiteral("AB12001"), QStringLiteral("AB12002")};
        // The tail 12X45 holds a letter, so each position gives empty text.
        QTest::newRow("letters in the tail number nothing") << "A12X45" << 5 << 2 << QStringList{QString(), QString()};
        QTest::newRow("no prefix") << "00009" << 5 << 2 << QStringList{QStringLiteral("00009"), QStringLiteral("00010")};
    }
    void numbers()
    {
        QFETCH(QString, first);
        QFETCH(int, seqLens);
        QFETCH(int, count);
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers << ticketNumberAt(TicketNo(first), seqLens, i).text();
        QTEST(numbers, "numbers");
    }

    // A first number shorter than the tail has no prefix to keep: there are no numbers to write.
    void noNumbersOfAShortFirst()
    {
        // A12 is shorter than the tail of 5, so of() returns nothing and position 0 is empty.
        // A1234 with a tail of 4 keeps the prefix "A" and gives numbers.
        QVERIFY(!TicketNumbers::of(TicketNo(QStringLiteral("A12")), 5));
        QVERIFY(ticketNumberAt(TicketNo(QStringLiteral("A12")), 5, 0).isEmpty());
        QVERIFY(TicketNumbers::of(TicketNo(QStringLiteral("A1234")), 4));
    }
};

QX_TEST_MAIN(TestTicketRange)
#include "tst_ticketrange.moc"
