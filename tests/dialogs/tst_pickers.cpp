/*
 * Calls the picker, calendar and keypad entry points the screens use, against a SQLite database,
 * with every answer scripted through home->ui. A test queues an answer in pickAnswers, dateAnswers
 * or numKeyAnswers and makes the call. It then reads back what was asked from picks, dateRequests,
 * numKeyRequests and boxes, and checks the line edits the call filled. init builds a fresh home
 * and a small pick table before every test, and cleanup drops it, so no queue or request list
 * carries over between tests.
 */
#include "db/sqlexec.h"
#include "dialogs/pickers.h"
#include "testhome.h"
#include "testmain.h"

#include <QLineEdit>

// The calls the screens make: queries on a real SQLite database, choices scripted.
class TestPickers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    // Two line edits stand in for a screen's fields. resetFields puts known text in them so a test
    // can tell an untouched field from a written one.
    QLineEdit txt1, txt2;

    void resetFields()
    {
        txt1.setText(QStringLiteral("keep1"));
        txt2.setText(QStringLiteral("keep2"));
    }

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        QVERIFY(home->openSqliteMain());
        Failure failure;
        // The table holds one NULL and one non-NULL Remark plus a numeric Price. Under ORDER BY
        // Code, row A sorts first and row B second.
        QVERIFY2(sqlexec::exec(home->ctx.gConn,
                               QStringLiteral("CREATE TABLE pick(Code TEXT, Dscp TEXT, Remark TEXT, Price NUMERIC)"), failure),
                 qPrintable(failure.description));
        QVERIFY(sqlexec::exec(home->ctx.gConn,
                              QStringLiteral("INSERT INTO pick VALUES ('A','禮券',NULL,100),('B','折價券','x',99.5)"), failure));
        resetFields();
    }
    void cleanup() { home.reset(); }

    void codePicker_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<std::optional<int>>("choice");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("field1");
        QTest::addColumn<QString>("field2");
        QTest::addColumn<QString>("code");

        const QString all = QStringLiteral("SELECT Code, Dscp, Remark FROM pick ORDER BY Code");
        // Choice 1 is row B. Its Code goes to the first field and to the code out-parameter, and
        // its Dscp to the second field.
        QTest::newRow("choice fills both fields") << all << std::optional<int>(1) << true << true << "B"
                                                  << "折價券"
                                                  << "B";
        // In this row the picker is left, yet the call still returns true. Both fields are kept,
        // and the code out-parameter is emptied from "stale".
        QTest::newRow("left: shown, fields untouched") << all << std::optional<int>() << true << true << "keep1"
                                                       << "keep2"
                                                       << "";
        // A query with no rows shows no picker, so the queued answer is never taken, and the call
        // returns false.
        QTest::newRow("no row: not shown") << QStringLiteral("SELECT Code, Dscp FROM pick WHERE Code = 'Z'")
                                           << std::optional<int>(0) << false << false << "keep1"
                                           << "keep2"
                                           << "";
        // With only one column, the second field is set empty rather than kept.
        QTest::newRow("one column: second field emptied")
            << QStringLiteral("SELECT Code FROM pick ORDER BY Code") << std::optional<int>(0) << true << true << "A"
            << ""
            << "A";
    }
    void codePicker()
    {
        QFETCH(QString, sql);
        QFETCH(std::optional<int>, choice);
        QFETCH(bool, result);
        QFETCH(bool, asked);
        QFETCH(QString, field1);
        QFETCH(QString, field2);
        QFETCH(QString, code);

        home->ui.pickAnswers.enqueue(choice);
        QString fvCode = QStringLiteral("stale");
        QCOMPARE(frmCode_ShowPick(home->ctx, sql, &txt1, &txt2, QStringLiteral("券別"), QString(), &fvCode), result);
        // The picker is asked at most once per call, and picks holds the request it was given.
        QCOMPARE(home->ui.picks.size(), asked ? 1 : 0);
        QCOMPARE(txt1.text(), field1);
        QCOMPARE(txt2.text(), field2);
        QCOMPARE(fvCode, code);
        if (asked) {
            const PickRequest& r = home->ui.picks.first();
            QCOMPARE(r.kind, PickKind::Code);
            // Only the first heading was passed, so the second heading in the request is empty.
            QCOMPARE(r.headings, (QStringList{QStringLiteral("券別"), QString()}));
            QCOMPARE(r.rows.first().first(), QStringLiteral("A"));
        }
    }

    void nullValueIsEmptyText()
    {
        home->ui.pickAnswers.enqueue(0);
        // Remark is NULL in row A, so choosing index 0 writes empty text into the first field. Row
        // B's 'x' shows a non-NULL value reaching the request as it is.
        QVERIFY(frmCode_ShowPick(home->ctx, QStringLiteral("SELECT Remark, Code FROM pick ORDER BY Code"), &txt1, &txt2));
        QCOMPARE(txt1.text(), QString());
        QCOMPARE(txt2.text(), QStringLiteral("A"));
        QCOMPARE(home->ui.picks.first().rows.at(1), (QStringList{QStringLiteral("x"), QStringLiteral("B")}));
    }

    void failingQueryIsReported()
    {
        const QString bad = QStringLiteral("SELECT Code FROM nosuchtable");
        // A failing query is reported in one message box, and the code picker is not shown.
        QVERIFY(!frmCode_ShowPick(home->ctx, bad, &txt1, &txt2));
        QCOMPARE(home->ui.picks.size(), 0);
        QCOMPARE(home->ui.boxes.size(), 1);
        QX_VERIFY_TOLD_BY_CAUSE(home->ctx, home->ui.boxes.first().text, QStringLiteral("FGLoad_NoRedraw\npvSQL:") + bad);

        // The list picker still comes up (empty) and gives nothing.
        home->ui.pickAnswers.enqueue(std::nullopt);
        // Given the same failure, the list picker still asks once, with an empty row list. It
        // returns false for the queued nullopt and leaves the field alone.
        QVERIFY(!frmCombo_ShowPick(home->ctx, bad, &txt1));
        QCOMPARE(home->ui.boxes.size(), 2);
        QX_VERIFY_TOLD_BY_CAUSE(home->ctx, home->ui.boxes.last().text, QStringLiteral("FGLoad\npvSQL:") + bad);
        QCOMPARE(home->ui.picks.size(), 1);
        QVERIFY(home->ui.picks.first().rows.isEmpty());
        QCOMPARE(txt1.text(), QStringLiteral("keep1"));
    }

    void listPicker_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<std::optional<int>>("choice");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("field1");
        QTest::addColumn<QString>("field2");

        // Unlike the code picker, the list picker leaves the second field untouched when the query
        // has one column.
        QTest::newRow("one column fills only the first field")
            << QStringLiteral("SELECT Code FROM pick ORDER BY Code") << std::optional<int>(1) << true << "B"
            << "keep2";
        QTest::newRow("two columns fill both")
            << QStringLiteral("SELECT Code, Dscp FROM pick ORDER BY Code") << std::optional<int>(0) << true << "A"
            << "禮券";
        QTest::newRow("left") << QStringLiteral("SELECT Code FROM pick") << std::optional<int>() << false << "keep1"
                              << "keep2";
        // An empty result still brings up the list picker, so picks grows by one in every row of
        // this table.
        QTest::newRow("empty list is still shown")
            << QStringLiteral("SELECT Code FROM pick WHERE 1 = 0") << std::optional<int>() << false << "keep1"
            << "keep2";
    }
    void listPicker()
    {
        QFETCH(QString, sql);
        QFETCH(std::optional<int>, choice);
        QFETCH(bool, result);
        QFETCH(QString, field1);
        QFETCH(QString, field2);

        home->ui.pickAnswers.enqueue(choice);
        QCOMPARE(frmCombo_ShowPick(home->ctx, sql, &txt1, &txt2, QStringLiteral("售出單位:")), result);
        QCOMPARE(home->ui.picks.size(), 1);
        QCOMPARE(home->ui.picks.first().kind, PickKind::Combo);
        QCOMPARE(txt1.text(), field1);
        QCOMPARE(txt2.text(), field2);
    }

    void calendarStartDate_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QDate>("asked");
        // Both the slash form and a space-padded ISO form are read as the start date. A day that
        // does not exist, or empty text, opens on today.
        QTest::newRow("stored form") << "2021/08/18" << QDate(2021, 8, 18);
        QTest::newRow("iso form") << " 2021-08-18 " << QDate(2021, 8, 18);
        QTest::newRow("no such day opens today") << "2021/02/30" << QDate::currentDate();
        QTest::newRow("empty opens today") << "" << QDate::currentDate();
    }
    void calendarStartDate()
    {
        QFETCH(QString, start);
        QFETCH(QDate, asked);
        QDate picked(2000, 1, 1);
        home->ui.dateAnswers.enqueue(QDate(2021, 8, 5));
        // The queued answer is written into picked, replacing its starting value.
        QVERIFY(frmFgDate_PickDate(home->ctx, start, picked));
        QCOMPARE(home->ui.dateRequests.first(), asked);
        QCOMPARE(picked, QDate(2021, 8, 5));

        // Left: nothing picked, the caller's date untouched; no start date asks for the last month shown.
        QVERIFY(!frmFgDate_PickDate(home->ctx, picked));
        QCOMPARE(home->ui.dateRequests.last(), QDate());
        QCOMPARE(picked, QDate(2021, 8, 5));
    }

    // The ticket-type lookup's own query on both database kinds: "Left(" and the column order.
    void typeLookupQuery_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }
    void typeLookupQuery()
    {
        QFETCH(bool, postgres);
        TestHome local;
        PgTestDb pg;
        if (postgres) {
            QX_REQUIRE_PG(pg);
            QVERIFY(pg.openMain(local.ctx));
        } else {
            QVERIFY(local.openSqliteMain());
        }
        Failure failure;
        QVERIFY2(sqlexec::exec(local.ctx.gConn,
                               QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES "
                                              "('TKType1', 'G1', '禮券500', NULL, 'P1'), ('TKType', 'G0', '禮券', 'G', NULL), "
                                              "('PayType', 'X', '現金', NULL, NULL)"),
                               failure),
                 qPrintable(failure.description));
        // Left(CodeType,6) keeps the rows whose type begins with TKType. 'TKType1' and 'TKType'
        // match and 'PayType' does not, which leaves two rows.
        const QString sql = QStringLiteral("SELECT  Code, Dscp ,Remark , progcode From xxCODE")
            + QStringLiteral(" Where Left(CodeType,6) = 'TKType'") + QStringLiteral(" ORDER BY RNo ");
        local.ui.pickAnswers.enqueue(1);
        QString code;
        // Index 1 is the second row under ORDER BY RNo, expected to be G0. Its Code goes to code
        // and its Dscp to the second field.
        QVERIFY(frmCode_ShowPick(local.ctx, sql, &txt1, &txt2, QStringLiteral("券別"), QStringLiteral("券名"), &code));
        // No message box means the query, Left( included, ran on this database kind.
        QVERIFY(local.ui.boxes.isEmpty());
        const PickRequest& r = local.ui.picks.first();
        QCOMPARE(r.rows.size(), 2);
        // All four selected columns reach the request, and the NULL Remark comes back as empty
        // text.
        QCOMPARE(r.rows.at(0), (QStringList{"G1", "禮券500", "", "P1"}));
        QCOMPARE(code, QStringLiteral("G0"));
        QCOMPARE(txt2.text(), QStringLiteral("禮券"));
    }

    void keypad()
    {
        QString text = QStringLiteral("old");
        // With no answer queued, the keypad gives false and the text stays as it was.
        QVERIFY(!frmNumKey_ShowInput(home->ctx, text));
        QCOMPARE(text, QStringLiteral("old"));
        home->ui.numKeyAnswers.enqueue(QString());
        QVERIFY(frmNumKey_ShowInput(home->ctx, text));
        QCOMPARE(text, QString());
        // The request is expected as an empty string and false, even though text held "old" before
        // the call.
        QCOMPARE(home->ui.numKeyRequests.last(), std::make_pair(QString(), false));
    }
};

QX_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
