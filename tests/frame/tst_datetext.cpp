#include "frame/appcontext.h"
#include "frame/datetext.h"
#include "testmain.h"

#include <QTest>

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void addSep_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("8 digits") << "20210818"
                                  << "2021/08/18";
        QTest::newRow("6 digits") << "990818"
                                  << "99/08/18";
        QTest::newRow("7 digits") << "1100818"
                                  << "";
        QTest::newRow("already separated") << "2021/8/18"
                                           << "2021/8/18";
        QTest::newRow("empty") << ""
                               << "";
    }
    void addSep()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        AppContext ctx;
        QCOMPARE(dateAddSep(ctx, input), expected);
    }

    void save_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full ok") << "YYYY/MM/DD"
                                 << "2021/08/18"
                                 << "2021/08/18";
        QTest::newRow("full short month") << "YYYY/MM/DD"
                                          << "2021/8/18"
                                          << "";
        QTest::newRow("full bad day") << "YYYY/MM/DD"
                                      << "2021/02/30"
                                      << "";
        QTest::newRow("full text") << "YYYY/MM/DD"
                                   << "abcdefghij"
                                   << "";
        QTest::newRow("length counts blanks") << "YYYY/MM/DD"
                                              << " 2021/08/1"
                                              << "2021/08/1";
        QTest::newRow("iso") << "yyyy-MM-dd"
                             << "2021-08-18"
                             << "2021-08-18";
        QTest::newRow("roc 99") << "CC/MM/DD"
                                << "99/12/31"
                                << "2010/12/31";
        QTest::newRow("roc 110 too long") << "CC/MM/DD"
                                          << "110/08/18"
                                          << "";
        QTest::newRow("roc letters") << "CC/MM/DD"
                                     << "ab/12/31"
                                     << "";
        QTest::newRow("yy") << "YY/MM/DD"
                            << "21/08/18"
                            << "2021/08/18";
        QTest::newRow("yy bad") << "YY/MM/DD"
                                << "21/13/18"
                                << "";
    }
    void save()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        AppContext ctx;
        ctx.gCalendar = calendar;
        QCOMPARE(DBDateSave(ctx, input), expected);
    }

    void display_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("expected");
        const QVariant d(QDate(2021, 8, 18));
        QTest::newRow("full") << d << "YYYY/MM/DD"
                              << "2021/08/18";
        QTest::newRow("roc") << d << "CC/MM/DD"
                             << "110/08/18";
        QTest::newRow("roc compact") << d << "CCMMDD"
                                     << "1100818";
        QTest::newRow("yy") << d << "YY/MM/DD"
                            << "21/08/18";
        QTest::newRow("yymmdd") << d << "YYMMDD"
                                << "210818";
        QTest::newRow("month") << d << "YYYY/MM"
                               << "2021/08";
        QTest::newRow("iso") << d << "YYYY-MM-DD"
                             << "2021-08-18";
        QTest::newRow("text with time") << QVariant(QStringLiteral("2021-08-18 14:05:09")) << "YYYY/MM/DD"
                                        << "2021/08/18";
        QTest::newRow("roc early year") << QVariant(QDate(1921, 1, 2)) << "CC/MM/DD"
                                        << "10/01/02";
        QTest::newRow("not a date") << QVariant(QStringLiteral("abc")) << "YYYY/MM/DD"
                                    << "";
        QTest::newRow("null") << QVariant() << "YYYY/MM/DD"
                              << "";
    }
    void display()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, style);
        QFETCH(QString, expected);
        AppContext ctx;
        QCOMPARE(DBDateDisp(ctx, value, style), expected);
    }
};

QX_TEST_MAIN(TestDateText)
#include "tst_datetext.moc"
