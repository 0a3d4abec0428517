#include "entryfixture.h"
#include "salerows.h"
#include "values/datetext.h"
#include "testmain.h"

namespace {

// The dates of a query's rows as yyyy-MM-dd, the columns joined by "|": SQLite hands over
// texts, PostgreSQL dates.
QStringList datesOf(const QSqlDatabase& db, const QString& sql)
{
    return rowsOf(db, sql, [](const QVariant& value) {
        const auto date = readDate(value);
        return date ? date->date().toString(Qt::ISODate) : QStringLiteral("NULL");
    });
}

// One sale of the test: its first and last ticket and the dates it must be stored with.
struct DatedSale {
    QString first, last;
    QDate issued, validUntil;
};

// The dates a sale is stored with: in TK_H, and the one pair all its tickets share in TK_I.
QStringList storedDates(const QSqlDatabase& db, const DatedSale& sale)
{
    const QString range = QStringLiteral(" BETWEEN '") + sale.first + QStringLiteral("' AND '") + sale.last + QLatin1Char('\'');
    return datesOf(db, QStringLiteral("SELECT TKDateS, TKValidDate FROM TK_H WHERE TKNoB = '") + sale.first + QLatin1Char('\''))
        + datesOf(db, QStringLiteral("SELECT DISTINCT TKDateS, TKDateE FROM TK_I WHERE TKNo") + range);
}

QStringList expectedDates(const DatedSale& sale)
{
    const QString pair = sale.issued.toString(Qt::ISODate) + QLatin1Char('|') + sale.validUntil.toString(Qt::ISODate);
    return {pair, pair};
}

// 新增 with the GT type chosen; the focus in the first number.
void newGtSale(ScreenFixture& s)
{
    s.button("cmdAddnew")->click();
    for (const auto& [name, value] : QList<std::pair<const char*, QString>>{{"txtTKType", QStringLiteral("GT")},
                                                                            {"txtDispTKType", QStringLiteral("G5")},
                                                                            {"txtTKDscp", QStringLiteral("禮券500元")},
                                                                            {"txtTKPrice", QStringLiteral("500")}})
        s.field(name)->setText(value);
    s.field("txtTKNoB")->setFocus();
}

// Replaces the text of the field that has the focus as the clerk types it, and moves on with Enter.
void typeAndEnter(const QString& text)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(field);
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Enter through the issue and validity dates as they stand: both checks let the focus go on.
bool datesPassTheirChecks(ScreenFixture& s)
{
    s.field("txtTKDateS")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return s.focusName() == QStringLiteral("txtTKCount") && s.message().isEmpty();
}

}  // namespace

// A sale recorded and corrected under each calendar style the installation may use, on each kind
// of database: the dates the screen fills in and the dates the clerk types are stored as the
// dates they show, and are shown back in the style.
class TestFmQM305Calendar : public QObject {
    Q_OBJECT
private slots:
    void salesKeepTheirDates_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("issueTyped");  // 2026/12/13 as the clerk types it
        QTest::addColumn<QString>("validTyped");  // 2027/12/31, typed with dashes or dots
        QTest::addColumn<bool>("postgres");
        const QList<QStringList> styles = {
            {"YYYY/MM/DD", "20261213", "2027-12-31"}, {"YYYY-MM-DD", "2026-12-13", "2027.12.31"},
            {"CC/MM/DD", "115/12/13", "116-12-31"},   {"YY/MM/DD", "26/12/13", "27-12-31"},
            {"CCMMDD", "1151213", "116-12-31"},       {"YYMMDD", "261213", "27-12-31"},
        };
        for (const bool postgres : {false, true})
            for (const QStringList& style : styles)
                QTest::addRow("%s, %s", qPrintable(style[0]), postgres ? "PostgreSQL" : "SQLite")
                    << style[0] << style[1] << style[2] << postgres;
    }

    void salesKeepTheirDates()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, issueTyped);
        QFETCH(QString, validTyped);
        QFETCH(bool, postgres);
        PgTestDb pg;
        ScreenFixture s;
        if (postgres) {
            QX_REQUIRE_PG(pg);
            QVERIFY(pg.openMain(s.home.ctx));
        }
        AppContext& ctx = s.home.ctx;
        ctx.gCalendar = calendar;
        addEntryData(s);
        fmQM305& form = s.open();
        const QSqlDatabase& db = ctx.gConn;
        const QDate today = QDate::currentDate();
        const QDate batchValid(2027, 12, 31);  // TK_C of GA00001-GA01000
        const QList<DatedSale> sales = {
            {QStringLiteral("GA00021"), QStringLiteral("GA00030"), today, today.addYears(1)},
            {QStringLiteral("GA00031"), QStringLiteral("GA00040"), today, batchValid},
            {QStringLiteral("GA00041"), QStringLiteral("GA00050"), QDate(2026, 12, 13), batchValid},
        };

        // The add-mode defaults, the numbers put in without the batch lookup.
        newGtSale(s);
        QCOMPARE(s.field("txtTKDateS")->text(), DBDateDisp(ctx.dateStyle(), today));
        QCOMPARE(s.field("txtTKValidDate")->text(), DBDateDisp(ctx.dateStyle(), today.addYears(1)));
        s.field("txtTKNoB")->setText(sales[0].first);
        s.field("txtTKNoE")->setText(sales[0].last);
        QVERIFY2(datesPassTheirChecks(s), qPrintable(s.message()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(s.message(), LocalMsg(ctx, QStringLiteral("ADDED")));

        // The validity date of the issue batch, filled in on leaving the last number.
        newGtSale(s);
        typeAndEnter(sales[1].first);
        typeAndEnter(sales[1].last);
        QCOMPARE(s.field("txtTKValidDate")->text(), DBDateDisp(ctx.dateStyle(), batchValid));
        QVERIFY2(datesPassTheirChecks(s), qPrintable(s.message()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(s.message(), LocalMsg(ctx, QStringLiteral("ADDED")));

        // Both dates typed.
        newGtSale(s);
        typeAndEnter(sales[2].first);
        typeAndEnter(sales[2].last);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKDateS"));
        typeAndEnter(issueTyped);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKValidDate"));
        typeAndEnter(validTyped);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKCount"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(s.message(), LocalMsg(ctx, QStringLiteral("ADDED")));

        QVERIFY2(s.home.ui.boxes.isEmpty(), qPrintable(s.home.ui.boxes.value(0).text));
        for (const DatedSale& sale : sales)
            QCOMPARE(storedDates(db, sale), expectedDates(sale));

        // Listed by a query, each sale shows its dates in the style, and a correction from what
        // is shown keeps them; so does a correction of the row as the first one rewrote it.
        LoadFG(ctx, *form.list(), sales::listSql(QString()));
        form.SetBrowseMode();
        for (int row = 1; row <= sales.size(); ++row) {
            const DatedSale& sale = sales[row - 1];
            form.list()->setRow(row);
            form.DataDisp();
            QCOMPARE(s.field("txtTKNoB")->text(), sale.first);
            QCOMPARE(s.field("txtTKDateS")->text(), DBDateDisp(ctx.dateStyle(), sale.issued));
            QCOMPARE(s.field("txtTKValidDate")->text(), DBDateDisp(ctx.dateStyle(), sale.validUntil));
            for (int correction = 0; correction < 2; ++correction) {
                s.button("cmdUpdate")->click();
                QCOMPARE(form.mode(), ScreenMode::Update);
                s.field("txtTKValidDate")->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
                QCOMPARE(s.message(), LocalMsg(ctx, QStringLiteral("UPDATED")));
                QCOMPARE(storedDates(db, sale), expectedDates(sale));
            }
        }
        QVERIFY2(s.home.ui.boxes.isEmpty(), qPrintable(s.home.ui.boxes.value(0).text));
    }
};

QX_TEST_MAIN(TestFmQM305Calendar)
#include "tst_fmqm305calendar.moc"
