/*
 * Tests for the ticket-sale query dialog and the browse list it fills. Each test starts from a
 * fresh SQLite home for store S01, fills TK_H through addSales, then drives fmQuery from inside
 * its own event loop: runDialog queues the clicks and typing, calls SetQuery, and cancels whatever
 * is still open so the call returns. Later tests pass the dialog to ExecQuery and check the
 * FlexGrid it loads, RefreshFGListRow's in-place updates, and the header clicks wired by
 * wireBrowseSorting. Two cases need a PostgreSQL test server and are skipped without one.
 */
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/fmquery.h"
#include "tickets/salesqueries.h"
#include "testhome.h"
#include "testmain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Adds `count` ticket sales of one number each for `store`, all in one transaction. Returns false
// on the first failure without reaching the commit; the cause is in `failure`.
bool addSales(AppContext& ctx, int count, const QString& store, Failure& failure)
{
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure))
        return false;
    // Rows go in as multi-row INSERTs of at most 500 rows each, so 2001 sales take five
    // statements: four of 500 and one of 1.
    for (int first = 0; first < count; first += 500) {
        QString sql = QStringLiteral(
            "Insert Into TK_H (TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, StoreID, Remark, FileDate) Values ");
        // Row i gets ticket number 100000+i and issue day i % 28 + 1, so days repeat every 28
        // rows. With 30 rows, only i = 12 and 13 fall on days 13 and 14, and only i = 26 and 27 on
        // days 27 and 28.
        for (int i = first; i < std::min(count, first + 500); ++i) {
            if (i > first)
                sql += QLatin1Char(',');
            // %2 is padded to two digits ('2024-01-05'). The two-argument arg fills %3 with the
            // store and %4 with the remark: SQL NULL for the first row and '備' for every other
            // row. The tests read that contrast in list column 20.
            sql += QStringLiteral("('A1', '禮券', '%1', '%1', '2024-01-%2', '2025-01-02', 1, '%3', %4, '2024-01-02 10:11:12')")
                       .arg(100000 + i)
                       .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                       .arg(store, i == 0 ? QStringLiteral("NULL") : QStringLiteral("'備'"));
        }
        // Any failed statement returns at once, so no commit happens for this batch.
        if (!sqlexec::exec(ctx.gConn, sql, failure))
            return false;
    }
    return tx.commit(failure);
}

// The ticket type A1 (禮券), shown to the clerk as G1.
bool addTicketType(AppContext& ctx, Failure& failure)
{
    // ProgCode is stored with spaces around G1. The tests expect the dialog to show plain "G1"
    // after a pick or a lookup.
    return sqlexec::exec(
        ctx.gConn, QStringLiteral("Insert Into xxCODE (CodeType, Code, Dscp, ProgCode) Values ('TKType', 'A1', '禮券', ' G1 ')"),
        failure);
}

}  // namespace

// One test object runs every slot; `home` is rebuilt in init and dropped in cleanup, so no slot
// sees another's rows or queued answers.
class TestQueryDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home;

    // Runs `during` once the dialog is up, then cancels whatever is still open.
    bool runDialog(fmQuery& dialog, QString& where, long& count, std::function<void()> during)
    {
        // The zero-delay timer fires only once SetQuery has started its own event loop, so
        // `during` works on the dialog as it is shown. `during` is copied into the lambda, and the
        // dialog is captured by reference.
        QTimer::singleShot(0, &dialog, [&dialog, during] {
            during();
            // A test that accepted the query has already closed the dialog; otherwise Cancel ends
            // the loop so SetQuery returns false instead of hanging.
            if (dialog.isVisible())
                dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        // Every dialog in these tests queries TK_H. `where` and `count` are outputs;
        // nothingFoundKeepsTheDialogOpen shows that `where` is left as it was when the query is
        // not accepted.
        return dialog.SetQuery(QStringLiteral("TK_H"), where, count);
    }

    // Looks up a dialog field by object name; the result is null if no QLineEdit has that name.
    QLineEdit* field(fmQuery& dialog, const char* name) { return dialog.findChild<QLineEdit*>(QLatin1String(name)); }
    // Clicks OK, which checks the entered conditions and runs the query; the dialog stays visible
    // when the query is refused.
    static void ok(fmQuery& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); }

private slots:
    void init()
    {
        // Each slot gets a new home with its own SQLite main database, store S01 and application
        // QM.
        home = std::make_unique<TestHome>();
        QVERIFY(home->openSqliteMain());
        home->ctx.gStoreID = QStringLiteral("S01");
        home->ctx.gAPID = QStringLiteral("QM");
    }
    void cleanup() { home.reset(); }

    // 2000 is the largest result that opens without a question; one more sale brings up the Yes/No
    // box.
    void largeResultAsksFirst_data()
    {
        QTest::addColumn<int>("sales");
        QTest::addColumn<QList<BoxAnswer>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("2000 without a question") << 2000 << QList<BoxAnswer>{} << false << true;
        QTest::newRow("2001 asks, yes") << 2001 << QList<BoxAnswer>{BoxAnswer::Yes} << true << true;
        // Answering No keeps the dialog up, so runDialog's Cancel makes SetQuery return false.
        QTest::newRow("2001 asks, no keeps the dialog") << 2001 << QList<BoxAnswer>{BoxAnswer::No} << true << false;
    }

    void largeResultAsksFirst()
    {
        QFETCH(int, sales);
        QFETCH(QList<BoxAnswer>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        Failure failure;
        QVERIFY2(addSales(home->ctx, sales, QStringLiteral("S01"), failure), qPrintable(failure.description));
        // The five S02 sales sit outside the store condition, so `count` must equal `sales`
        // exactly.
        QVERIFY(addSales(home->ctx, 5, QStringLiteral("S02"), failure));  // another store's: not counted
        // Answers are queued before the dialog opens; the test UI takes them in order as boxes are
        // shown.
        for (BoxAnswer a : answers)
            home->ui.boxAnswers.enqueue(a);
        fmQuery dialog(home->ctx);
        QString where;
        long count = 0;
        bool stayedOpen = false;
        // `stayedOpen` is read right after OK, before runDialog's cancel can close the dialog.
        const bool result = runDialog(dialog, where, count, [&] {
            ok(dialog);
            stayedOpen = dialog.isVisible();
        });
        QCOMPARE(result, accepted);
        QCOMPARE(stayedOpen, !accepted);
        QCOMPARE(home->ui.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(home->ui.boxes.first().icon, BoxIcon::Question);
            QCOMPARE(home->ui.boxes.first().text, QStringLiteral("資料筆數大於2000\n是否要瀏覽?"));
        }
        if (accepted) {
            QCOMPARE(count, long(sales));
            // With no other conditions entered, the clause is the always-true start plus the
            // current store.
            QCOMPARE(where, QStringLiteral(" Where  1 = 1  And StoreID = 'S01'"));
        }
    }

    void nothingFoundKeepsTheDialogOpen()
    {
        fmQuery dialog(home->ctx);
        // The sentinel shows that a query finding nothing does not overwrite `where`.
        QString where = QStringLiteral("before");
        long count = 0;
        bool stayedOpen = false;
        QVERIFY(!runDialog(dialog, where, count, [&] {
            ok(dialog);
            stayedOpen = dialog.isVisible();
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(home->ui.boxes.size(), 1);
        QCOMPARE(home->ui.boxes.first().text, QStringLiteral("找不到資料"));
        QCOMPARE(where, QStringLiteral("before"));
    }

    void conditionsAndDatesCarryOver()
    {
        Failure failure;
        QVERIFY(addSales(home->ctx, 30, QStringLiteral("S01"), failure));
        fmQuery dialog(home->ctx);
        QString where;
        long count = 0;
        bool badDateStayed = false;
        QString badMessage;
        QVERIFY(runDialog(dialog, where, count, [&] {
            field(dialog, "txtTKDateB")->setText(QStringLiteral("20240113"));
            // Month 13 makes the end date invalid; the start date, typed without separators, is
            // accepted.
            field(dialog, "txtTKDateE")->setText(QStringLiteral("2024/13/01"));
            ok(dialog);
            badDateStayed = dialog.isVisible();
            // The message is read before the second OK, while the dialog is still open.
            badMessage = dialog.findChild<QWidget*>(QStringLiteral("elaMsg"))->property("text").toString();
            field(dialog, "txtTKDateE")->setText(QStringLiteral("20240114"));
            ok(dialog);
        }));
        QVERIFY(badDateStayed);
        QCOMPARE(badMessage, QStringLiteral("日期格式錯誤"));
        // The accepted start date is shown again in slash form.
        QCOMPARE(field(dialog, "txtTKDateB")->text(), QStringLiteral("2024/01/13"));
        // Of the 30 sales, i = 12 and 13 fall on days 13 and 14; the next such rows would be i =
        // 40 and 41.
        QCOMPARE(count, 2L);  // days 13 and 14 once in 28 days
        QVERIFY(where.endsWith(QStringLiteral(" And TKDateS >= '2024-01-13' And TKDateS <= '2024-01-14'")));

        // The second query starts with the conditions of the first; closing the window cancels.
        QString fromAgain;
        // The same dialog object is reused, so its fields still hold the first query's dates when
        // it opens again.
        QVERIFY(!runDialog(dialog, where, count, [&] {
            fromAgain = field(dialog, "txtTKDateB")->text();
            dialog.close();
        }));
        QCOMPARE(fromAgain, QStringLiteral("2024/01/13"));
    }

    // A date corrected takes its error off the status line as the field is left.
    void correctedDateClearsItsError()
    {
        fmQuery dialog(home->ctx);
        QString where;
        long count = 0;
        QString shown, afterwards;
        runDialog(dialog, where, count, [&] {
            field(dialog, "txtTKDateE")->setText(QStringLiteral("2024/13/01"));
            ok(dialog);
            shown = dialog.findChild<ElaPanel*>(QStringLiteral("elaMsg"))->caption();
            // The dialog is activated and given focus so the Tab key press really leaves the field
            // and runs its check on exit.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            field(dialog, "txtTKDateE")->setFocus();
            field(dialog, "txtTKDateE")->setText(QStringLiteral("20240114"));
            QTest::keyClick(field(dialog, "txtTKDateE"), Qt::Key_Tab);
            afterwards = dialog.findChild<ElaPanel*>(QStringLiteral("elaMsg"))->caption();
        });
        QCOMPARE(shown, QStringLiteral("日期格式錯誤"));
        // The error disappears on leaving the field, without another OK.
        QCOMPARE(afterwards, QString());
    }

    // A status text longer than its line stays inside the window, cut with its whole on hover.
    void longStatusTextStaysInside()
    {
        fmQuery dialog(home->ctx);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int width = dialog.width();
        auto* status = dialog.findChild<ElaPanel*>(QStringLiteral("elaMsg"));
        // Repeated four times so the text is far wider than the status line.
        const QString longText = QStringLiteral("無法連線到總公司資料庫，請檢查網路連線與伺服器位址後再試一次。").repeated(4);
        status->setCaption(longText);
        QCoreApplication::processEvents();
        // The window must not grow to fit the caption. The full text stays in the caption and the
        // tooltip, and a short text clears the tooltip.
        QCOMPARE(dialog.width(), width);
        QVERIFY(status->geometry().right() < dialog.width());
        QCOMPARE(status->caption(), longText);
        QCOMPARE(status->toolTip(), longText);
        status->setCaption(QStringLiteral("找不到資料"));
        QCOMPARE(status->toolTip(), QString());
    }

    void pickedTypeCanBeCleared()
    {
        Failure failure;
        QVERIFY(addTicketType(home->ctx, failure));
        QVERIFY(addSales(home->ctx, 3, QStringLiteral("S01"), failure));
        // Answer 0 picks the first entry, the only type added here.
        home->ui.pickAnswers.enqueue(0);
        fmQuery dialog(home->ctx);
        QString where;
        long count = 0;
        QVERIFY(runDialog(dialog, where, count, [&] {
            QLineEdit* shown = field(dialog, "txtDispTKType");
            // A double click on the type field opens the picker.
            QTest::mouseDClick(shown, Qt::LeftButton);
            ok(dialog);
        }));
        QCOMPARE(field(dialog, "txtDispTKType")->text(), QStringLiteral("G1"));
        QCOMPARE(field(dialog, "txtTKDscp")->text(), QStringLiteral("禮券"));
        QVERIFY(where.contains(QStringLiteral(" And TKType = 'A1'")));

        // The second query starts from the first one's picked type. Erasing the shown code must
        // drop both the picked type and its condition.
        QVERIFY(runDialog(dialog, where, count, [&] {
            QLineEdit* shown = field(dialog, "txtDispTKType");
            shown->setFocus();
            shown->selectAll();
            QTest::keyClick(shown, Qt::Key_Delete);
            ok(dialog);
        }));
        QCOMPARE(dialog.pickedType(), QString());
        QVERIFY(!where.contains(QStringLiteral("TKType")));

        // F8 opens the same picker from the keyboard.
        home->ui.pickAnswers.enqueue(0);
        QVERIFY(runDialog(dialog, where, count, [&] {
            QLineEdit* shown = field(dialog, "txtDispTKType");
            shown->setFocus();
            QTest::keyClick(shown, Qt::Key_F8);
            ok(dialog);
        }));
        QCOMPARE(home->ui.picks.size(), 2);
        QVERIFY(where.contains(QStringLiteral(" And TKType = 'A1'")));
    }

    void typedTypeIsLookedUp()
    {
        Failure failure;
        QVERIFY(addTicketType(home->ctx, failure));
        QVERIFY(addSales(home->ctx, 3, QStringLiteral("S01"), failure));
        fmQuery dialog(home->ctx);
        QString where;
        long count = 0;
        // `retype` clears the shown code before typing, so no earlier text is left in the field.
        const auto retype = [&](const QString& text) {
            QLineEdit* shown = field(dialog, "txtDispTKType");
            shown->setFocus();
            shown->selectAll();
            QTest::keyClick(shown, Qt::Key_Delete);
            QTest::keyClicks(shown, text);
        };

        // A known code typed and the query asked for at once: looked up as a picked one is.
        QVERIFY(runDialog(dialog, where, count, [&] {
            retype(QStringLiteral("A1"));
            ok(dialog);
        }));
        QVERIFY(where.contains(QStringLiteral(" And TKType = 'A1'")));
        QCOMPARE(field(dialog, "txtDispTKType")->text(), QStringLiteral("G1"));
        QCOMPARE(field(dialog, "txtTKDscp")->text(), QStringLiteral("禮券"));
        // A typed known code raises no box, unlike the unknown one below.
        QCOMPARE(home->ui.boxes.size(), 0);

        // An unknown code is refused with a message and leaves no condition; erasing it lets the
        // query run for every type.
        bool stayedOpen = false;
        QString typeAfterRefusal = QStringLiteral("unchanged");
        QVERIFY(runDialog(dialog, where, count, [&] {
            retype(QStringLiteral("ZZ"));
            ok(dialog);
            stayedOpen = dialog.isVisible();
            // Read while the refusal holds: the unknown code leaves no picked type.
            typeAfterRefusal = dialog.pickedType();
            retype(QString());
            ok(dialog);
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(typeAfterRefusal, QString());
        QCOMPARE(home->ui.boxes.size(), 1);
        QCOMPARE(home->ui.boxes.first().text, QStringLiteral("查無此票券類別"));
        QVERIFY(!where.contains(QStringLiteral("TKType")));
        // With the type condition gone, all three S01 sales match.
        QCOMPARE(count, 3L);

        // Leaving the field looks the code up before the query is asked for.
        QString nameOnLeaving;
        QVERIFY(runDialog(dialog, where, count, [&] {
            retype(QStringLiteral("A1"));
            QTest::keyClick(field(dialog, "txtDispTKType"), Qt::Key_Return);
            // Events are processed so the lookup run on Enter fills the name before OK.
            QCoreApplication::processEvents();
            nameOnLeaving = field(dialog, "txtTKDscp")->text();
            ok(dialog);
        }));
        QCOMPARE(nameOnLeaving, QStringLiteral("禮券"));
        QVERIFY(where.contains(QStringLiteral(" And TKType = 'A1'")));
        // Still the single box from the "ZZ" refusal; the lookup on leaving the field adds none.
        QCOMPARE(home->ui.boxes.size(), 1);
    }

    void execQueryLoadsTheList_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }

    // The list shows the same texts whichever kind of database it comes from.
    void execQueryLoadsTheList()
    {
        QFETCH(bool, postgres);
        PgTestDb pg;
        if (postgres) {
            // Skips only the PostgreSQL row when no test server is available.
            QX_SKIP_WITHOUT_PG();
            QVERIFY2(pg.openMain(home->ctx), "the PostgreSQL test server did not give a database");
        }
        Failure failure;
        QVERIFY2(addSales(home->ctx, 10, QStringLiteral("S01"), failure), qPrintable(failure.description));
        // With this calendar setting, the dates of loaded rows show in the CC/MM/DD form:
        // 2024-01-01 appears as 113/01/01.
        home->ctx.gCalendar = QStringLiteral("CC/MM/DD");
        fmQuery dialog(home->ctx);
        FlexGrid fgList;
        InitFgList(fgList);
        int browsed = 0;
        // Clicks OK as soon as ExecQuery has the dialog up; the browse callback counts how often
        // it runs.
        QTimer::singleShot(0, &dialog, [&] { ok(dialog); });
        QVERIFY(ExecQuery(home->ctx, dialog, fgList, nullptr, [&] { ++browsed; }));
        QCOMPARE(browsed, 1);
        // 11 rows are the title row and the ten sales; the first sale becomes current.
        QCOMPARE(fgList.Rows(), 11);
        QCOMPARE(fgList.Cols(), 23);
        QCOMPARE(fgList.Row(), 1);
        QCOMPARE(fgList.TextMatrix(0, 4), QStringLiteral("券名"));
        QCOMPARE(fgList.TextMatrix(1, 3), QStringLiteral("A1"));
        QCOMPARE(fgList.TextMatrix(1, 7), QStringLiteral("113/01/01"));  // configured display form
        QCOMPARE(fgList.TextMatrix(1, 8), QStringLiteral("114/01/02"));
        QCOMPARE(fgList.TextMatrix(1, 21), QStringLiteral("2024/01/02 10:11:12"));  // date and time kept
        // Sale i = 0 has a NULL remark and shows as empty text; every other sale shows '備'.
        QCOMPARE(fgList.TextMatrix(1, 20), QString());                              // null remark
        QCOMPARE(fgList.TextMatrix(2, 20), QStringLiteral("備"));

        // Corrected in the database, refreshed in place: plain value text, other rows untouched.
        QVERIFY(sqlexec::exec(home->ctx.gConn,
                              QStringLiteral("Update TK_H Set TKDscp = '新', UpdDate = '2024-03-04 05:06:07' Where RNo = 3"),
                              failure));
        // Sale RNo 3 is the third one added (i = 2, day 03) and sits in list row 3.
        fgList.setRow(3);
        QVERIFY(RefreshFGListRow(home->ctx, fgList, false, fgList.TextMatrix(3, 0)));
        QCOMPARE(fgList.TextMatrix(3, 4), QStringLiteral("新"));
        // The refreshed row shows dates in plain slash form, not the CC/MM/DD form of the loaded
        // rows; column 22 gets the new update time.
        QCOMPARE(fgList.TextMatrix(3, 7), QStringLiteral("2024/01/03"));
        QCOMPARE(fgList.TextMatrix(3, 21), QStringLiteral("2024/01/02 10:11:12"));
        QCOMPARE(fgList.TextMatrix(3, 22), QStringLiteral("2024/03/04 05:06:07"));
        QCOMPARE(fgList.Row(), 3);
        QCOMPARE(fgList.Rows(), 11);

        // A recorded sale becomes the last row and current.
        QVERIFY(addSales(home->ctx, 1, QStringLiteral("S01"), failure));
        // With `true`, the sale is appended as row 11 and made current, instead of replacing the
        // current row.
        QVERIFY(RefreshFGListRow(home->ctx, fgList, true, QStringLiteral("11")));
        QCOMPARE(fgList.Rows(), 12);
        QCOMPARE(fgList.Row(), 11);
        QCOMPARE(fgList.TextMatrix(11, 0), QStringLiteral("11"));

        // Only a number goes into the statement.
        QVERIFY(!RefreshFGListRow(home->ctx, fgList, false, QStringLiteral("1 Or 1=1")));
        QCOMPARE(fgList.TextMatrix(11, 0), QStringLiteral("11"));
        QCOMPARE(home->ui.boxes.size(), 1);
    }

    void titleClickSortsOrChoosesPrintColumn()
    {
        Failure failure;
        QVERIFY(addSales(home->ctx, 5, QStringLiteral("S01"), failure));
        FlexGrid fgList;
        InitFgList(fgList);
        QVERIFY(LoadFG(home->ctx, fgList, sales::listSql(QString())));
        fgList.show();
        // While `choosing` is true, a header click reports the column to the chooser and does not
        // sort.
        bool choosing = true;
        QList<int> chosen;
        int sorted = 0;
        wireBrowseSorting(
            fgList, choosing, [&](int col) { chosen << col; }, [&] { ++sorted; });
        const auto click = [&](int col) {
            // The click lands 3 pixels inside the left edge of the column's header section, at
            // half the header's height.
            QHeaderView* header = fgList.horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(col) + 3, header->height() / 2));
        };
        const auto recordNumbers = [&] {
            QStringList out;
            for (int r = 1; r < fgList.Rows(); ++r)
                out << fgList.TextMatrix(r, 0);
            return out;
        };
        click(0);
        QCOMPARE(chosen, QList<int>{0});
        QCOMPARE(sorted, 0);
        QCOMPARE(recordNumbers(), QStringList({"1", "2", "3", "4", "5"}));
        choosing = false;
        click(0);
        // Clicking the same column again reverses the order, and the current row goes back to the
        // first sale.
        click(0);  // second click: descending
        QCOMPARE(sorted, 2);
        QCOMPARE(recordNumbers(), QStringList({"5", "4", "3", "2", "1"}));
        QCOMPARE(fgList.Row(), 1);
    }

    void postgresDatesAndTypePicker()
    {
        PgTestDb pg;
        // Unlike execQueryLoadsTheList, the whole test needs the PostgreSQL server.
        QX_REQUIRE_PG(pg);
        AppContext& ctx = home->ctx;
        QVERIFY2(pg.openMain(ctx), "the PostgreSQL test server did not give a database");
        // The query runs under ZHQ with store S07, which the test types into txtStoreID.
        ctx.gAPID = QStringLiteral("ZHQ");
        Failure failure;
        QVERIFY2(addSales(ctx, 30, QStringLiteral("S07"), failure), qPrintable(failure.description));
        QVERIFY(addTicketType(ctx, failure));
        home->ui.pickAnswers.enqueue(0);
        fmQuery dialog(ctx);
        FlexGrid fgList;
        InitFgList(fgList);
        QTimer::singleShot(0, &dialog, [&] {
            QTest::mouseDClick(field(dialog, "txtDispTKType"), Qt::LeftButton);
            field(dialog, "txtStoreID")->setText(QStringLiteral("S07"));
            field(dialog, "txtTKDateB")->setText(QStringLiteral("2024/01/27"));
            ok(dialog);
            // Rejected only if OK left the dialog open, so ExecQuery returns instead of waiting.
            if (dialog.isVisible())
                dialog.reject();
        });
        QVERIFY(ExecQuery(ctx, dialog, fgList, nullptr, {}));
        QCOMPARE(home->ui.boxes.size(), 0);
        // Only days 27 and 28 (i = 26 and 27) are on or after the start date, so the list has a
        // title row and two sales.
        QCOMPARE(fgList.Rows(), 3);  // days 27 and 28
        QCOMPARE(fgList.TextMatrix(1, 7), QStringLiteral("2024/01/27"));
        QCOMPARE(fgList.TextMatrix(1, 21), QStringLiteral("2024/01/02 10:11:12"));
        QCOMPARE(fgList.TextMatrix(1, 19), QStringLiteral("S07"));
    }
};

QX_TEST_MAIN(TestQueryDialog)
#include "tst_querydialog.moc"
