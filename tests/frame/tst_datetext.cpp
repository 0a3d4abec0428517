/*
 * Checks the date text helpers against the date style an AppContext derives from gCalendar and
 * gDateSep. dateAddSep separates typed digits, DBDateSave turns typed text into the stored form,
 * and DBDateDisp formats a value for the screen; the round trip checks that the three agree. Each
 * row builds a fresh AppContext, sets only the fields under test and passes ctx.dateStyle() to the
 * helper, so nothing carries over between rows. The rows fix the rules: ROC years add 1911, dates
 * that do not exist give an empty string, and the stored form uses slashes except under the dash
 * styles shown.
 */
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "testmain.h"

#include <QTest>

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void addSep_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString full = QStringLiteral("YYYY/MM/DD");
        const QString roc = QStringLiteral("CC/MM/DD");
        // Eight bare digits split 4-2-2 under a full-year style, so 20210818 becomes 2021/08/18.
        QTest::newRow("8 digits") << full << "/"
                                  << "20210818"
                                  << "2021/08/18";
        // Six digits split 2-2-2, and the two-digit year is kept as typed.
        QTest::newRow("6 digits") << full << "/"
                                  << "990818"
                                  << "99/08/18";
        // Seven digits are split only under an ROC style, where the year takes three digits. Under
        // a full-year style the result is empty.
        QTest::newRow("7 digits") << full << "/"
                                  << "1100818"
                                  << "";
        QTest::newRow("7 digits, ROC year past 99") << roc << "/"
                                                    << "1151213"
                                                    << "115/12/13";
        // CCMMDD counts as an ROC style too, and the separator still comes from gDateSep rather
        // than from the style.
        QTest::newRow("7 digits, compact ROC style") << "CCMMDD"
                                                     << "/"
                                                     << "1151213"
                                                     << "115/12/13";
        QTest::newRow("digits between blanks") << full << "/"
                                               << " 20261213 "
                                               << "2026/12/13";
        QTest::newRow("the installation's separator") << full << "-"
                                                      << "20261213"
                                                      << "2026-12-13";
        // Text that already has separators comes back unchanged, even with a one-digit month,
        // which DBDateSave later refuses.
        QTest::newRow("already separated") << full << "/"
                                           << "2021/8/18"
                                           << "2021/8/18";
        QTest::newRow("dashes kept") << full << "/"
                                     << "2027-12-31"
                                     << "2027-12-31";
        QTest::newRow("dots kept") << roc << "/"
                                   << "116.12.31"
                                   << "116.12.31";
        QTest::newRow("letters") << full << "/"
                                 << "abcdef"
                                 << "";
        QTest::newRow("empty") << full << "/"
                               << ""
                               << "";
    }
    void addSep()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, sep);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        AppContext ctx;
        ctx.gCalendar = calendar;
        ctx.gDateSep = sep;
        QCOMPARE(dateAddSep(ctx.dateStyle(), input), expected);
    }

    void save_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full ok") << "YYYY/MM/DD"
                                 << "2021/08/18"
                                 << "2021/08/18";
        // Separated full-style input needs a two-digit month and day, so 2021/8/18 is refused even
        // though dateAddSep let it through.
        QTest::newRow("full short month") << "YYYY/MM/DD"
                                          << "2021/8/18"
                                          << "";
        QTest::newRow("full short day after a blank") << "YYYY/MM/DD"
                                                      << " 2021/08/1"
                                                      << "";
        // A date that does not exist, such as 30 February, gives an empty string rather than a
        // rolled-over date.
        QTest::newRow("full bad day") << "YYYY/MM/DD"
                                      << "2021/02/30"
                                      << "";
        QTest::newRow("full text") << "YYYY/MM/DD"
                                   << "abcdefghij"
                                   << "";
        // Dashes, dots and surrounding blanks are accepted, and the stored form is rewritten with
        // slashes.
        QTest::newRow("full with dashes") << "YYYY/MM/DD"
                                          << "2027-12-31"
                                          << "2027/12/31";
        QTest::newRow("full with dots and blanks") << "YYYY/MM/DD"
                                                   << " 2027.12.31 "
                                                   << "2027/12/31";
        QTest::newRow("full as digits") << "YYYY/MM/DD"
                                        << "20271231"
                                        << "2027/12/31";
        QTest::newRow("full needs four digits") << "YYYY/MM/DD"
                                                << "27/12/31"
                                                << "";
        QTest::newRow("iso") << "yyyy-MM-dd"
                             << "2021-08-18"
                             << "2021-08-18";
        // Under a dash style the stored form keeps dashes, whichever separator was typed.
        QTest::newRow("iso with slashes") << "YYYY-MM-DD"
                                          << "2021/08/18"
                                          << "2021-08-18";
        // ROC years add 1911: 99 gives 2010, 110 gives 2021 and 115 gives 2026.
        QTest::newRow("roc 99") << "CC/MM/DD"
                                << "99/12/31"
                                << "2010/12/31";
        QTest::newRow("roc 110") << "CC/MM/DD"
                                 << "110/08/18"
                                 << "2021/08/18";
        QTest::newRow("roc 115 with dashes") << "CC/MM/DD"
                                             << "115-12-13"
                                             << "2026/12/13";
        QTest::newRow("roc as 7 digits") << "CC/MM/DD"
                                         << "1151213"
                                         << "2026/12/13";
        QTest::newRow("roc as 6 digits") << "CC/MM/DD"
                                         << "991231"
                                         << "2010/12/31";
        // A four-digit year is taken as the Gregorian year even under the ROC style, so 2026 is
        // not shifted by 1911.
        QTest::newRow("roc four-digit year is the year itself") << "CC/MM/DD"
                                                                << "2026/12/13"
                                                                << "2026/12/13";
        // ROC year 0 is refused.
        QTest::newRow("roc year 0") << "CC/MM/DD"
                                    << "0/12/31"
                                    << "";
        // ROC 115 is 2026, which is not a leap year, so 29 February is refused.
        QTest::newRow("roc bad day") << "CC/MM/DD"
                                     << "115/02/29"
                                     << "";
        QTest::newRow("roc letters") << "CC/MM/DD"
                                     << "ab/12/31"
                                     << "";
        QTest::newRow("roc compact style separated") << "CCMMDD"
                                                     << "115/12/13"
                                                     << "2026/12/13";
        QTest::newRow("yy") << "YY/MM/DD"
                            << "21/08/18"
                            << "2021/08/18";
        QTest::newRow("yy bad") << "YY/MM/DD"
                                << "21/13/18"
                                << "";
        QTest::newRow("yy four-digit year") << "YY/MM/DD"
                                            << "2027/12/31"
                                            << "2027/12/31";
        // A two-digit-year style refuses a three-digit year, so 115/12/13 gives an empty string.
        QTest::newRow("yy three digits") << "YY/MM/DD"
                                         << "115/12/13"
                                         << "";
        QTest::newRow("yymmdd") << "YYMMDD"
                                << "261213"
                                << "2026/12/13";
    }
    void save()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        AppContext ctx;
        ctx.gCalendar = calendar;
        QCOMPARE(DBDateSave(ctx.dateStyle(), input), expected);
    }

    // What the screen shows in a style reads back as the same date, typed as shown or given its
    // separators by the field check, and the stored form reads as that date too.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("sep");
        // Eight styles times four separators, the empty separator included, give 32 rows.
        for (const char* calendar :
             {"YYYY/MM/DD", "yyyy-MM-dd", "yyyy-MM-DD", "YYYY-MM-DD", "CC/MM/DD", "YY/MM/DD", "CCMMDD", "YYMMDD"})
            for (const char* sep : {"/", "-", ".", ""})
                QTest::addRow("%s, separator '%s'", calendar, sep) << QString::fromLatin1(calendar) << QString::fromLatin1(sep);
    }
    void roundTrip()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, sep);
        AppContext ctx;
        ctx.gCalendar = calendar;
        ctx.gDateSep = sep;
        // 2010/12/31 and 2011/1/1 straddle the step from ROC year 99 to 100, where the year grows
        // from two digits to three. 2000 gives a two-digit year of 00, and 2099 gives ROC year
        // 188.
        for (const QDate date :
             {QDate(2000, 1, 1), QDate(2010, 12, 31), QDate(2011, 1, 1), QDate(2026, 12, 13), QDate(2099, 2, 28)}) {
            const QString shown = DBDateDisp(ctx.dateStyle(), date);
            // The separated form must not be empty, so dateAddSep has to accept whatever
            // DBDateDisp shows, in every style and with every separator.
            const QString separated = dateAddSep(ctx.dateStyle(), shown);
            QVERIFY2(!separated.isEmpty(), qPrintable(shown));
            for (const QString& typed : {shown, separated}) {
                const QString saved = DBDateSave(ctx.dateStyle(), typed);
                // readDate parses the stored text. Both the shown form and the separated form must
                // come back as the original date.
                const auto read = readDate(saved);
                QVERIFY2(read && read->date() == date, qPrintable(typed + QStringLiteral(" -> ") + saved));
            }
        }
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
        // Text values are read as well, and a time after the date is dropped.
        QTest::newRow("text with time") << QVariant(QStringLiteral("2021-08-18 14:05:09")) << "YYYY/MM/DD"
                                        << "2021/08/18";
        // 1921 is ROC year 10, shown with two digits rather than padded to three.
        QTest::newRow("roc early year") << QVariant(QDate(1921, 1, 2)) << "CC/MM/DD"
                                        << "10/01/02";
        QTest::newRow("not a date") << QVariant(QStringLiteral("abc")) << "YYYY/MM/DD"
                                    << "";
        // A null value, like text that is not a date, gives an empty string.
        QTest::newRow("null") << QVariant() << "YYYY/MM/DD"
                              << "";
    }
    void display()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, style);
        QFETCH(QString, expected);
        AppContext ctx;
        // Every row uses a default AppContext, so the style passed here is what decides the
        // format.
        QCOMPARE(DBDateDisp(ctx.dateStyle(), value, style), expected);
    }
};

QX_TEST_MAIN(TestDateText)
#include "tst_datetext.moc"
