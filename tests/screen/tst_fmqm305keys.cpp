/*
 * Drives the fmQM305 screen through its keys, buttons and modal dialogs with ScreenFixture. It
 * covers a data-driven key table, moving between rows, cancelling an add or a correction, the
 * question asked on leaving, the query dialog and its large-result question, page switching, the
 * message line and sorting by a title. Each test opens a fresh fixture. browseThreeSales loads
 * three sales and leaves the screen in browse mode on the list page. driveModal is called before
 * the click that opens a modal dialog, because that click does not return until the dialog closes;
 * the callback then acts on the dialog, and the returned record's acted and stuck flags are
 * checked afterwards. Message boxes are recorded in s.home.ui.boxes and answered in order from the
 * boxAnswers queue.
 */
#include "modaldriver.h"
#include "dialogs/qtinteraction.h"
#include "screen/elapanel.h"
#include "entryfixture.h"
#include "testmain.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSignalSpy>

class TestFmQM305Keys : public QObject {
    Q_OBJECT
private slots:
    // Keys pressed in a focused control of the screen, from a given mode, page and row.
    void keyTable_data()
    {
        QTest::addColumn<QString>("setup");  // "init", "browse" (row 2 current), "add", "update"
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("start");  // control that has the focus
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");  // expected focus afterwards
        QTest::addColumn<int>("row");        // expected current row, -1: not checked
        QTest::addColumn<ScreenMode>("mode");
        QTest::addColumn<int>("execClicks");

        // Kept as int so these rows stream the same type as the int key column.
        const int f2 = Qt::Key_F2, f4 = Qt::Key_F4;
        QTest::newRow("Enter moves on") << "add" << 0 << "txtTKNoB" << int(Qt::Key_Return) << "txtTKNoE" << -1
                                        << ScreenMode::AddNew << 0;
        QTest::newRow("keypad Enter moves on")
            << "add" << 0 << "txtTKNoB" << int(Qt::Key_Enter) << "txtTKNoE" << -1 << ScreenMode::AddNew << 0;
        QTest::newRow("Down moves on") << "add" << 0 << "txtTKAmt" << int(Qt::Key_Down) << "txtStoreID" << -1
                                       << ScreenMode::AddNew << 0;
        QTest::newRow("Up moves back") << "add" << 0 << "txtTKNoE" << int(Qt::Key_Up) << "txtTKNoB" << -1 << ScreenMode::AddNew
                                       << 0;
        // Enter in txtADDR2 wraps to txtDispTKType instead of leaving the fields.
        QTest::newRow("Enter in the last field wraps")
            << "add" << 0 << "txtADDR2" << int(Qt::Key_Return) << "txtDispTKType" << -1 << ScreenMode::AddNew << 0;
        // In a correction, Enter from txtTKDscp goes straight to txtTKValidDate, passing over the
        // fields that are fixed in update mode.
        QTest::newRow("Enter skips key fields in a correction")
            << "update" << 0 << "txtTKDscp" << int(Qt::Key_Return) << "txtTKValidDate" << -1 << ScreenMode::Update << 0;
        QTest::newRow("Left does not move") << "add" << 0 << "txtTKNoB" << int(Qt::Key_Left) << "txtTKNoB" << -1
                                            << ScreenMode::AddNew << 0;
        // F2 clicks cmdExec once (counted by the spy) and leaves the focus where it was; the empty
        // add stays in AddNew.
        QTest::newRow("F2 confirms and keeps the field")
            << "add" << 0 << "txtTKNoE" << f2 << "txtTKNoE" << -1 << ScreenMode::AddNew << 1;
        QTest::newRow("F2 in browse does nothing")
            << "browse" << 0 << "txtTKNoE" << f2 << "txtTKNoE" << 2 << ScreenMode::Browse << 0;
        // F4 leaves the add, returns to browse on row 2, the row current before the add, and puts
        // the focus on the list.
        QTest::newRow("F4 cancels an add") << "add" << 0 << "txtTKNoE" << f4 << "fgList" << 2 << ScreenMode::Browse << 0;
        QTest::newRow("F4 in browse does nothing")
            << "browse" << 0 << "txtTKNoE" << f4 << "txtTKNoE" << 2 << ScreenMode::Browse << 0;
        // On page 0 in browse, Home and PageUp go to the first row and End and PageDown to the
        // last, while the focus stays in the field.
        QTest::newRow("Home in a field") << "browse" << 0 << "txtRemark" << int(Qt::Key_Home) << "txtRemark" << 1
                                         << ScreenMode::Browse << 0;
        QTest::newRow("End in a field") << "browse" << 0 << "txtRemark" << int(Qt::Key_End) << "txtRemark" << 3
                                        << ScreenMode::Browse << 0;
        QTest::newRow("PageUp on page 0") << "browse" << 0 << "txtRemark" << int(Qt::Key_PageUp) << "txtRemark" << 1
                                          << ScreenMode::Browse << 0;
        QTest::newRow("PageDown on page 0") << "browse" << 0 << "txtRemark" << int(Qt::Key_PageDown) << "txtRemark" << 3
                                            << ScreenMode::Browse << 0;
        QTest::newRow("Home in the list") << "browse" << 1 << "fgList" << int(Qt::Key_Home) << "fgList" << 1 << ScreenMode::Browse
                                          << 0;
        QTest::newRow("End in the list") << "browse" << 1 << "fgList" << int(Qt::Key_End) << "fgList" << 3 << ScreenMode::Browse
                                         << 0;
        // Enter in the list switches to page 0 with the focus on cmdBrowse and keeps row 2
        // current.
        QTest::newRow("Enter in the list opens page 0")
            << "browse" << 1 << "fgList" << int(Qt::Key_Return) << "cmdBrowse" << 2 << ScreenMode::Browse << 0;
        QTest::newRow("Home in add mode does nothing")
            << "add" << 0 << "txtTKNoB" << int(Qt::Key_Home) << "txtTKNoB" << -1 << ScreenMode::AddNew << 0;
    }

    void keyTable()
    {
        QFETCH(QString, setup);
        QFETCH(int, startPage);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(int, row);
        QFETCH(ScreenMode, mode);
        QFETCH(int, execClicks);

        ScreenFixture s;
        fmQM305& form = s.open();
        // Every setup but "init" loads the three sales and selects row 2; "add" and "update" then
        // start from that row.
        if (setup != QLatin1String("init")) {
            s.browseThreeSales();
            form.list()->setRow(2);
        }
        if (setup == QLatin1String("add"))
            s.button("cmdAddnew")->click();
        if (setup == QLatin1String("update"))
            s.button("cmdUpdate")->click();
        // Set after the setup, because loading the sales changes the page.
        s.child<QTabWidget>("tabPage")->setCurrentIndex(startPage);
        QWidget* target = s.child(start.toLatin1().constData());
        target->setFocus();
        // Guards the precondition: if the focus had not landed on the start control, the key would
        // go to another widget.
        QCOMPARE(s.focusName(), start);
        // Counts cmdExec clicks caused only by the key below.
        QSignalSpy exec(s.button("cmdExec"), &QPushButton::clicked);

        QTest::keyClick(target, Qt::Key(key));

        QCOMPARE(s.focusName(), focus);
        // A row of −1 in the table skips this check.
        if (row >= 0)
            QCOMPARE(form.list()->Row(), row);
        QCOMPARE(form.mode(), mode);
        QCOMPARE(exec.count(), execClicks);
        // Enter in the list must also switch to page 0.
        if (start == QLatin1String("fgList") && key == Qt::Key_Return)
            QCOMPARE(s.page(), 0);
    }

    void fieldsFollowTheCurrentRow()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        QCOMPARE(s.message(), QStringLiteral("第1/3筆資料"));
        QCOMPARE(s.field("txtTKNoB")->text(), QStringLiteral("A00001"));
        QCOMPARE(s.field("txtDispTKType")->text(), QStringLiteral("A"));
        QCOMPARE(s.field("txtRemark")->text(), QStringLiteral("首筆"));

        // Previous on the first row only shows the "first record" message; cmdFirst does the same,
        // and the row stays 1.
        s.button("cmdPrevious")->click();
        QCOMPARE(s.message(), QStringLiteral("已到第一筆"));
        s.button("cmdFirst")->click();
        QCOMPARE(s.message(), QStringLiteral("已到第一筆"));
        QCOMPARE(form.list()->Row(), 1);

        s.button("cmdNext")->click();
        QCOMPARE(s.message(), QStringLiteral("第2/3筆資料"));
        // A null remark and a null mobile show as empty fields.
        QCOMPARE(s.field("txtRemark")->text(), QString());
        QCOMPARE(s.field("txtMobile")->text(), QString());
        QCOMPARE(s.field("txtTKCust")->text(), QStringLiteral("李大華"));

        s.button("cmdLast")->click();
        QCOMPARE(s.message(), QStringLiteral("第3/3筆資料"));
        QCOMPARE(s.field("txtTKDscp")->text(), QStringLiteral("折價券"));
        // Next on the last row only shows the "last record" message; cmdLast does the same, and
        // the row stays 3.
        s.button("cmdNext")->click();
        QCOMPARE(s.message(), QStringLiteral("已到最後一筆"));
        s.button("cmdLast")->click();
        QCOMPARE(s.message(), QStringLiteral("已到最後一筆"));
        QCOMPARE(form.list()->Row(), 3);

        // Choosing a row in the list shows it at once.
        form.list()->setRow(1);
        QCOMPARE(s.field("txtTKNoB")->text(), QStringLiteral("A00001"));
    }

    void fieldsDoNotFollowOutsideBrowseMode()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        s.button("cmdAddnew")->click();
        // In add mode, changing the row must not refill the cleared fields.
        form.list()->setRow(3);
        QVERIFY(s.field("txtTKNoB")->text().isEmpty());
    }

    void navigationOnAnEmptyListDoesNothing()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        // invokeMethod emits the clicked signal directly, so the handlers run even if the buttons
        // are disabled.
        for (const char* name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
            QMetaObject::invokeMethod(s.button(name), "clicked");
        // Rows() of 1 means only the title row.
        QCOMPARE(form.list()->Rows(), 1);
        QVERIFY(s.message().isEmpty());
        QVERIFY(!form.ExecLockEdit());
    }

    void cancelAnAdd_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<ScreenMode>("mode");
        // Cancel returns to Init when there is nothing to browse, and to Browse when the list has
        // rows.
        QTest::newRow("empty list") << false << ScreenMode::Init;
        QTest::newRow("list with rows") << true << ScreenMode::Browse;
    }

    void cancelAnAdd()
    {
        QFETCH(bool, withRows);
        QFETCH(ScreenMode, mode);
        ScreenFixture s;
        fmQM305& form = s.open();
        if (withRows) {
            s.browseThreeSales();
            form.list()->setRow(2);
        }
        s.button("cmdAddnew")->click();
        s.field("txtTKNoB")->setText(QStringLiteral("Z99999"));
        s.button("cmdCancel")->click();
        QCOMPARE(form.mode(), mode);
        // With rows, the fields go back to row 2 (A00011) and the typed Z99999 is dropped.
        QCOMPARE(s.field("txtTKNoB")->text(), withRows ? QStringLiteral("A00011") : QString());
        QVERIFY(s.message().isEmpty());
    }

    void cancelACorrectionDiscardsTheTyping()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        s.button("cmdUpdate")->click();
        QCOMPARE(s.page(), 0);
        s.field("txtRemark")->setText(QStringLiteral("改過"));
        s.field("txtTEL1")->setText(QStringLiteral("09"));
        // F4 in a field cancels the correction; both edited fields show the stored values of the
        // row again.
        QTest::keyClick(s.field("txtTKDscp"), Qt::Key_F4);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(s.field("txtRemark")->text(), QStringLiteral("首筆"));
        QCOMPARE(s.field("txtTEL1")->text(), QStringLiteral("02-1111"));
    }

    void leaving_data()
    {
        QTest::addColumn<bool>("byWindowClose");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("ends");
        QTest::newRow("close, No") << true << int(BoxAnswer::No) << 0;
        QTest::newRow("close, Yes") << true << int(BoxAnswer::Yes) << 1;
        QTest::newRow("exit, No") << false << int(BoxAnswer::No) << 0;
        QTest::newRow("exit, Yes") << false << int(BoxAnswer::Yes) << 1;
    }

    void leaving()
    {
        QFETCH(bool, byWindowClose);
        QFETCH(int, answer);
        QFETCH(int, ends);
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        // An old message is set first so the last check proves leaving clears it.
        s.form->messageLine()->setCaption(QStringLiteral("舊訊息"));
        // The answer is queued before the box is asked, because the recorded box takes its answer
        // from this queue.
        s.home.ui.boxAnswers.enqueue(BoxAnswer(answer));
        if (byWindowClose)
            form.close();
        else
            s.button("cmdExit")->click();

        // Closing the window and cmdExit both ask the same question exactly once.
        QCOMPARE(s.home.ui.boxes.size(), 1);
        QCOMPARE(s.home.ui.boxes[0].text, QStringLiteral("確定要離開嗎?"));
        QCOMPARE(s.home.ui.boxes[0].icon, BoxIcon::Information);
        // Yes ends the run with exit status 0 and hides the form; No keeps it open, and the mode
        // stays Browse either way.
        QCOMPARE(s.home.ctx.ending(), ends == 1);
        QCOMPARE(s.home.ctx.exitStatus(), 0);
        QCOMPARE(form.isVisible(), ends == 0);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QVERIFY(s.message().isEmpty());
    }

    void queryLoadsTheListAndBrowses()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.insertThreeSales();
        // Registered before the click, since cmdQuery opens the dialog modally.
        const auto run = driveModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
        s.button("cmdQuery")->click();
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        // Four rows: the title row and the three sales, with the first sale current.
        QCOMPARE(form.list()->Rows(), 4);
        QCOMPARE(form.list()->Row(), 1);
        QCOMPARE(s.field("txtTKNoB")->text(), QStringLiteral("A00001"));
        QCOMPARE(s.message(), QStringLiteral("第1/3筆資料"));
        // The query button is enabled again and no override cursor is left behind after the query.
        QVERIFY(s.button("cmdQuery")->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void cancelledQueryChangesNothing()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        form.list()->setRow(2);
        const auto run =
            driveModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
        s.button("cmdQuery")->click();
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(form.list()->Row(), 2);
        QCOMPARE(s.field("txtTKNoB")->text(), QStringLiteral("A00011"));
        QVERIFY(s.button("cmdQuery")->isEnabled());
        // The window's own focus: offscreen, no window is active after a modal dialog.
        QCOMPARE(form.focusWidget(), s.button("cmdQuery"));
    }

    // Enter on a focused button presses it: the pickers' "..." buttons and the commands.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("setup");  // "init" or "add"
        QTest::addColumn<QString>("button");
        // An empty heading means no picker may be shown.
        QTest::addColumn<QString>("lookup");  // the first heading of the picker shown, or none
        QTest::addColumn<ScreenMode>("mode");
        QTest::newRow("type picker") << "add"
                                     << "cmdTKType"
                                     << "券別" << ScreenMode::AddNew;
        QTest::newRow("customer picker") << "add"
                                         << "cmdCust"
                                         << "客戶編號" << ScreenMode::AddNew;
        QTest::newRow("add command") << "init"
                                     << "cmdAddnew"
                                     << "" << ScreenMode::AddNew;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, setup);
        QFETCH(QString, button);
        QFETCH(QString, lookup);
        ScreenFixture s;
        // Fills the fixture's database before open so the pickers have entries.
        addEntryData(s);
        fmQM305& form = s.open();
        if (setup == QLatin1String("add"))
            s.button("cmdAddnew")->click();
        QPushButton* target = s.button(button.toLatin1().constData());
        target->setFocus();
        QCOMPARE(s.focusName(), button);
        QTest::keyClick(target, Qt::Key_Return);
        // pickersAsked lists the first heading of each picker shown; the add command shows none.
        QCOMPARE(pickersAsked(s), lookup.isEmpty() ? QStringList() : QStringList{lookup});
        QFETCH(ScreenMode, mode);
        QCOMPARE(form.mode(), mode);
    }

    // Enter on the query dialog's buttons: OK queries, Cancel leaves.
    void enterOnTheQueryButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<ScreenMode>("mode");
        QTest::addColumn<int>("rows");
        QTest::newRow("OK") << "cmdOK" << ScreenMode::Browse << 4;
        // Cancel from a fresh screen stays in Init with only the title row.
        QTest::newRow("Cancel") << "cmdCancel" << ScreenMode::Init << 1;
    }
    void enterOnTheQueryButtons()
    {
        QFETCH(QString, button);
        ScreenFixture s;
        fmQM305& form = s.open();
        s.insertThreeSales();
        // The button name is captured by value; the callback runs later, inside the dialog's modal
        // loop.
        const auto run = driveModal([button](QWidget* dialog) {
            auto* target = dialog->findChild<QPushButton*>(button);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
        });
        s.button("cmdQuery")->click();
        QVERIFY(run->acted && !run->stuck);
        QFETCH(ScreenMode, mode);
        QCOMPARE(form.mode(), mode);
        // QTEST compares with the "rows" column of the current data row.
        QTEST(form.list()->Rows(), "rows");
    }

    // Clearing the screen's fields for an add leaves the query dialog, a child of the screen,
    // with the conditions and the type picked last.
    void queryConditionsOutliveAnAdd()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.insertThreeSales();
        const auto firstQuery = driveModal([](QWidget* dialog) {
            // The type is set both in its code field and in its display field.
            dialog->findChild<QLineEdit*>(QStringLiteral("txtTKNoB"))->setText(QStringLiteral("A00011"));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtTKType"))->setText(QStringLiteral("A"));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtDispTKType"))->setText(QStringLiteral("A"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        s.button("cmdQuery")->click();
        QVERIFY(firstQuery->acted && !firstQuery->stuck);
        QCOMPARE(form.list()->Rows(), 2);  // type A from A00011 on: the second sale only

        s.button("cmdAddnew")->click();
        QVERIFY(s.field("txtTKNoB")->text().isEmpty());
        // Cancelling returns to the earlier state before the query dialog is opened again.
        s.button("cmdCancel")->click();

        QStringList kept;
        // Reads the dialog's fields before OK, so they show what the dialog kept from the first
        // query.
        const auto secondQuery = driveModal([&kept](QWidget* dialog) {
            for (const char* name : {"txtTKNoB", "txtTKType", "txtDispTKType"})
                kept << dialog->findChild<QLineEdit*>(QLatin1String(name))->text();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        s.button("cmdQuery")->click();
        QVERIFY(secondQuery->acted && !secondQuery->stuck);
        QCOMPARE(kept, (QStringList{QStringLiteral("A00011"), QStringLiteral("A"), QStringLiteral("A")}));
        // The kept conditions give the same single-sale result as the first query.
        QCOMPARE(form.list()->Rows(), 2);
    }

    // More than 2,000 matching sales: the question has No as its default, so Enter keeps the
    // dialog open and the list as it was.
    void largeResultQuestionDefaultsToNo()
    {
        QtInteraction dialogs;
        ScreenFixture s;
        // Real dialogs replace the recorded ones here, so the question appears as a QMessageBox
        // that Enter can answer.
        s.home.ctx.ui = &dialogs;
        fmQM305& form = s.open();
        Failure failure;
        // Inserts 2,001 sales, one more than 2,000, numbered 1 to 2001, each with TKNoB equal to
        // TKNoE: i = 7 gives batch 'B7' and number 'A00007'.
        QVERIFY2(sqlexec::exec(s.home.ctx.gConn,
                               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2001) "
                                              "INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, StoreID) "
                                              "SELECT 'B' || i, 'A', printf('A%05d', i), printf('A%05d', i), 'S01' FROM n"),
                               failure),
                 qPrintable(failure.description));
        QString question;
        bool queryStayed = false;
        // The inner driveModal is registered inside the query dialog's callback, before the OK
        // click that raises the question.
        const auto run = driveModal([&](QWidget* query) {
            driveModal([&question](QWidget* box) {
                if (auto* asked = qobject_cast<QMessageBox*>(box))
                    question = asked->text();
                // Enter on the box's focused button presses the default, which must be No.
                QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            });
            query->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            // Still visible after OK means the No answer kept the query dialog open.
            queryStayed = query->isVisible();
            // Cancel closes the dialog so the outer modal loop and the cmdQuery click return.
            query->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        s.button("cmdQuery")->click();
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(question, QStringLiteral("資料筆數大於2000\n是否要瀏覽?"));
        QVERIFY(queryStayed);
        // Nothing was loaded: the screen stays in Init with only the title row.
        QCOMPARE(form.mode(), ScreenMode::Init);
        QCOMPARE(form.list()->Rows(), 1);
    }

    void browseSwitchesPages()
    {
        ScreenFixture s;
        s.open();
        s.browseThreeSales();
        // browseThreeSales leaves the list page current; cmdBrowse toggles between page 1 and page
        // 0.
        QCOMPARE(s.page(), 1);
        s.button("cmdBrowse")->click();
        QCOMPARE(s.page(), 0);
        s.button("cmdBrowse")->click();
        QCOMPARE(s.page(), 1);
        // Returning to the list gives it the focus.
        QCOMPARE(s.focusName(), QStringLiteral("fgList"));
    }

    void enteringAFieldSelectsItsText()
    {
        ScreenFixture s;
        s.open();
        s.browseThreeSales();
        s.button("cmdBrowse")->click();
        s.field("txtTKNoB")->setFocus();
        QTest::keyClick(s.field("txtTKNoB"), Qt::Key_Return);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKNoE"));
        // Entering a field by Enter selects its whole text, here the second sale's... the current
        // row's last ticket number.
        QCOMPARE(s.field("txtTKNoE")->selectedText(), QStringLiteral("A00010"));
    }

    void clickingTheMessageLineEmptiesIt()
    {
        ScreenFixture s;
        s.open();
        s.browseThreeSales();
        QVERIFY(!s.message().isEmpty());
        // A left click on the message label empties it.
        QTest::mouseClick(s.child("elaMsg"), Qt::LeftButton);
        QVERIFY(s.message().isEmpty());
    }

    void sortingByATitleShowsTheNewFirstRow()
    {
        ScreenFixture s;
        fmQM305& form = s.open();
        s.browseThreeSales();
        form.list()->setRow(2);
        // 券名: 折價券 sorts before 禮券.
        QHeaderView* titles = form.list()->horizontalHeader();
        // Clicks 5 pixels into title section 4, the description column, to sort by it.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(4) + 5, 5));
        // After sorting, row 1 becomes current and the fields and the message show it.
        QCOMPARE(form.list()->Row(), 1);
        QCOMPARE(s.field("txtTKDscp")->text(), form.list()->TextMatrix(1, 4));
        QCOMPARE(s.field("txtTKNoB")->text(), form.list()->TextMatrix(1, 5));
        QCOMPARE(s.message(), QStringLiteral("第1/3筆資料"));
    }
};

QX_TEST_MAIN(TestFmQM305Keys)
#include "tst_fmqm305keys.moc"
