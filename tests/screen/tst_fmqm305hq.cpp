/*
 * Tests the fmQM305 screen on a workstation whose TKHost parameter is set, where the screen's
 * connection is switched to a PostgreSQL database named ZHQ. The tests check that queries list
 * that database's sales and that a new sale is checked and stored there. Each test skips without
 * PostgreSQL and fails if HqTestDb is unavailable. It builds the fixture with the TKHost parameter
 * and calls HqTestDb::configure() between building the fixture and s.open(), and the checks on
 * gConn after open show the switch has already happened.
 */
#include "db/dialect.h"
#include <QWidget>
// (QWidget first: the modal driver uses it without including it.)
#include "modaldriver.h"
#include "hqtestdb.h"
#include "entryfixture.h"
#include "testmain.h"

#include <QSet>

namespace {

// Sales at headquarters: two of the store S01, one of another store.
const char* const kHqSales[][3] = {{"H00001", "H00010", "S01"}, {"H00011", "H00020", "S02"}, {"H00021", "H00030", "S01"}};

// Inserts the rows of kHqSales into TK_H on the headquarters database, all with batch HB and the
// same type, description, dates and amounts. It returns false at the first statement that fails,
// so later rows are not inserted.
bool addHqSales(const HqTestDb& hq, Failure& failure)
{
    for (const auto& sale : kHqSales) {
        // The three arg values fill %1, %2 and %3 in order: for the first row, TKNoB 'H00001',
        // TKNoE 'H00010' and StoreID 'S01'.
        const QString sql = QStringLiteral("Insert Into TK_H (TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, "
                                           "TKCount, TKPrice, TKAmt, StoreID) Values ('HB', 'A', '總部券', '%1', '%2', "
                                           "'2024-04-01', '2025-04-01', 10, 100, 1000, '%3')")
                                .arg(QLatin1String(sale[0]), QLatin1String(sale[1]), QLatin1String(sale[2]));
        if (!sqlexec::exec(hq.db(), sql, failure))
            return false;
    }
    return true;
}

}  // namespace

// The main screen of a workstation that works on the headquarters database (parameter TKHost).
class TestFmQM305Hq : public QObject {
    Q_OBJECT
private slots:
    void listsTheSalesOfTheHeadquartersDatabase()
    {
        QX_SKIP_WITHOUT_PG();
        HqTestDb hq;
        QVERIFY2(hq.available(), HqTestDb::kUnavailable);
        Failure failure;
        QVERIFY(addHqSales(hq, failure));
        ScreenFixture s({{QStringLiteral("TKHost"), QStringLiteral("127.0.0.1")}});
        // Three sales in the store's own database: if the screen read them, their numbers would
        // show up in the set compared below.
        s.insertThreeSales();  // the store's own database, which the screen no longer reads
        QVERIFY(HqTestDb::configure());

        fmQM305& form = s.open();
        QVERIFY(!s.home.ctx.ending());
        QVERIFY(s.home.ui.sures.isEmpty());
        QCOMPARE(form.mode(), ScreenMode::Init);
        QCOMPARE(form.tkHost(), QStringLiteral("127.0.0.1"));
        // The open screen's global connection now points at ZHQ on PostgreSQL, not at the store's
        // file named in the status tool tip.
        QCOMPARE(s.home.ctx.gConn.databaseName(), QStringLiteral("ZHQ"));
        QCOMPARE(dialectOf(s.home.ctx.gConn).dbType, QStringLiteral("PG_SQL"));
        // The status tool tip tells where the run started, before the switch.
        QVERIFY(s.child<QLabel>("lblStatus")->toolTip().endsWith(QStringLiteral("QX.db")));

        const auto run = driveModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
        s.button("cmdQuery")->click();
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QSet<QString> listed;
        // Row 0 is the title row, so data rows start at 1; column 4 holds the description and
        // column 5 the first ticket number.
        for (int row = 1; row < form.list()->Rows(); ++row) {
            listed.insert(form.list()->TextMatrix(row, 5));
            QCOMPARE(form.list()->TextMatrix(row, 4), QStringLiteral("總部券"));
        }
        // Only the two S01 sales (H00001, H00021) are listed; the S02 sale H00011 is filtered out.
        // A set is compared so the list's order does not matter.
        QCOMPARE(listed, (QSet<QString>{QStringLiteral("H00001"), QStringLiteral("H00021")}));
        QCOMPARE(s.field("txtTKNoB")->text(), QStringLiteral("H00001"));
    }

    // On the headquarters database a range is checked against the single tickets sold, and the
    // sale is stored there, not in the store's own database.
    void recordsASaleOnTheHeadquartersDatabase()
    {
        QX_SKIP_WITHOUT_PG();
        HqTestDb hq;
        QVERIFY2(hq.available(), HqTestDb::kUnavailable);
        addEntryData(hq.db());
        Failure failure;
        // A single sold ticket GA00025 that falls inside the first range typed below, GA00021 to
        // GA00030.
        QVERIFY(sqlexec::exec(hq.db(), QStringLiteral("INSERT INTO TK_I (TKBatch, TKType, TKNo) VALUES ('HB', 'GT', 'GA00025')"),
                              failure));
        ScreenFixture s({{QStringLiteral("TKHost"), QStringLiteral("127.0.0.1")}});
        QVERIFY(HqTestDb::configure());
        fmQM305& form = s.open();
        QCOMPARE(s.home.ctx.gConn.databaseName(), QStringLiteral("ZHQ"));

        s.button("cmdAddnew")->click();
        for (const auto& [name, value] :
             {std::pair{"txtTKType", "GT"}, std::pair{"txtTKDscp", "禮券500元"}, std::pair{"txtTKNoB", "GA00021"},
              std::pair{"txtTKNoE", "GA00030"}, std::pair{"txtTKDateS", "2026/12/13"}, std::pair{"txtTKPrice", "500"}})
            s.field(name)->setText(QString::fromUtf8(value));
        s.field("txtTKCust")->setFocus();
        // F2 in a field confirms the entry; the range overlaps GA00025, so the "already sold"
        // message is shown and the screen stays in AddNew.
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);
        QCOMPARE(s.message(), QStringLiteral("此批票券已售出"));
        QCOMPARE(form.mode(), ScreenMode::AddNew);

        // GA00031 to GA00040 does not contain GA00025, so the second F2 is expected to save.
        s.field("txtTKNoB")->setText(QStringLiteral("GA00031"));
        s.field("txtTKNoE")->setText(QStringLiteral("GA00040"));
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);
        // No message box may be shown; if one was, its text becomes the failure message.
        QVERIFY2(s.home.ui.boxes.isEmpty(), qPrintable(s.home.ui.boxes.value(0).text));
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QSqlQuery q(hq.db());
        // TK_H was empty in this test (addHqSales is not called), so the single row read must be
        // the new sale.
        QVERIFY(q.exec(QStringLiteral("SELECT RNo, CSNO, TKNoB, TKNoE, TKCount, StoreID FROM TK_H")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s.field("txtRNo")->text());
        // TKCount 10 comes from the range: 40 − 31 + 1. The sale carries the workstation's store
        // S01.
        QCOMPARE((QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                              q.value(5).toString()}),
                 (QStringList{QStringLiteral("C2026001"), QStringLiteral("GA00031"), QStringLiteral("GA00040"),
                              QStringLiteral("10"), QStringLiteral("S01")}));
        QVERIFY(!q.next());
        // Tickets outside batch HB are the new single tickets: one per number, ten in all, from
        // GA00031 to GA00040.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(TKNo), MAX(TKNo) FROM TK_I WHERE TKBatch <> 'HB'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 10);
        QCOMPARE(q.value(1).toString(), QStringLiteral("GA00031"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("GA00040"));
        // The new sale is appended as the last row of the list.
        QCOMPARE(form.list()->TextMatrix(form.list()->Rows() - 1, 5), QStringLiteral("GA00031"));
    }
};

QX_TEST_MAIN(TestFmQM305Hq)
#include "tst_fmqm305hq.moc"
