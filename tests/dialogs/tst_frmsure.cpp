/*
 * Tests the confirmation/message dialog by opening it modally and acting on it from a callback
 * that driveModal registers before ShowMsg blocks. The callback records what was visible through
 * look, then answers with a mouse click, a key or a close. After the modal call returns, the test
 * compares the recorded state and the return value. The cases check which button answers true,
 * where focus starts, which panels and height each request produces, and that QtInteraction reuses
 * one dialog across calls.
 */
#include "dialogs/buttonkeys.h"
#include "dialogs/formhelpers.h"
#include "dialogs/frmsure.h"
#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Finds a push button among the dialog's descendants by object name; callers use the result
// directly, so the names must match the dialog's widgets.
QPushButton* button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// What the dialog looked like while it was up.
struct Seen {
    bool cancelShown = false;
    bool optionShown = false;
    bool messageShown = false;
    bool tableShown = false;
    int okCentreOffset = 0;  // OK's centre minus the strip's centre
    int height = 0;
    QString title;
};

// Must run inside the modal callback, while the dialog is shown, because isVisible and the
// geometry only reflect the live layout then. Example: if elaSure is 400 wide and OK spans x
// 150..249, QRect::center gives 199, so the offset is -1.
Seen look(QWidget* d)
{
    Seen s;
    s.cancelShown = button(d, "cmdCancel")->isVisible();
    s.optionShown = button(d, "cmdOption")->isVisible();
    s.messageShown = d->findChild<QWidget*>(QStringLiteral("ela1"))->isVisible();
    s.tableShown = d->findChild<QWidget*>(QStringLiteral("elaList"))->isVisible();
    const QRect ok = button(d, "cmdOK")->geometry();
    s.okCentreOffset = ok.center().x() - d->findChild<QWidget*>(QStringLiteral("elaSure"))->width() / 2;
    s.height = d->height();
    s.title = d->windowTitle();
    return s;
}

}  // namespace

class TestFrmSure : public QObject {
    Q_OBJECT
private slots:
    // As the program's QtInteraction does: Enter presses the focused button.
    void initTestCase() { installButtonKeys(); }

    // press is either a button object name, clicked with the mouse, or one of Enter, Escape,
    // Close, TabSpace or TabEnter, sent as keys or as a close.
    void answers_data()
    {
        QTest::addColumn<bool>("confirmation");
        QTest::addColumn<QString>("optionCaption");
        QTest::addColumn<QString>("press");  // a button name or keys
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("option");

        QTest::newRow("confirm ok") << true << ""
                                    << "cmdOK" << true << false;
        QTest::newRow("confirm cancel") << true << ""
                                        << "cmdCancel" << false << false;
        // The option button returns true like OK, and buttonOption then reports true.
        QTest::newRow("option answers true") << true << "選項"
                                             << "cmdOption" << true << true;
        QTest::newRow("message ok") << false << ""
                                    << "cmdOK" << true << false;
        QTest::newRow("enter confirms") << true << ""
                                        << "Enter" << true << false;
        QTest::newRow("enter closes a message") << false << ""
                                                << "Enter" << true << false;
        QTest::newRow("escape is Cancel") << true << ""
                                          << "Escape" << false << false;
        QTest::newRow("close box is Cancel") << true << ""
                                             << "Close" << false << false;
        // Tab moves focus from OK to Cancel, so the following Space or Enter presses Cancel and
        // the answer is false.
        QTest::newRow("tab then space reaches Cancel") << true << ""
                                                       << "TabSpace" << false << false;
        QTest::newRow("tab then enter presses Cancel") << true << ""
                                                       << "TabEnter" << false << false;
    }
    void answers()
    {
        QFETCH(bool, confirmation);
        QFETCH(QString, optionCaption);
        QFETCH(QString, press);
        QFETCH(bool, answer);
        QFETCH(bool, option);

        frmSure dialog;
        const QString title = QStringLiteral("訊息視窗");
        const QString text = QStringLiteral("是否要刪除?");
        SureRequest request = confirmation ? SureRequest::confirmation(title, text) : SureRequest::message(title, text);
        request.optionCaption = optionCaption;
        Seen seen;
        QString focus;
        // The callback fires once the dialog is modal; ShowMsg below blocks until the callback's
        // action closes it.
        auto run = driveModal([&](QWidget* d) {
            seen = look(d);
            // Focus is read before any key is sent, so the check further down holds OK as the
            // initial focus for every row.
            focus = d->focusWidget()->objectName();
            if (press == QLatin1String("Enter"))
                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            else if (press == QLatin1String("Escape"))
                QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
            else if (press == QLatin1String("Close"))
                d->close();
            else if (press.startsWith(QLatin1String("Tab"))) {
                // focusWidget is read again after Tab, so the second key goes to the button that
                // now has focus.
                QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(d->focusWidget(), press.endsWith(QLatin1String("Enter")) ? Qt::Key_Return : Qt::Key_Space);
            } else
                QTest::mouseClick(button(d, press.toLatin1().constData()), Qt::LeftButton);
        });
        QCOMPARE(dialog.ShowMsg(request), answer);
        // acted shows the callback ran, and stuck must stay false for the run to count.
        QVERIFY(run->acted);
        QVERIFY(!run->stuck);
        QCOMPARE(dialog.buttonOption(), option);
        QCOMPARE(focus, QStringLiteral("cmdOK"));
        QCOMPARE(seen.cancelShown, confirmation);
        QCOMPARE(seen.optionShown, !optionCaption.isEmpty());
        QCOMPARE(seen.title, title);
        // Centring is only checked for messages, where Cancel is hidden and OK stands alone in the
        // strip.
        if (!confirmation)
            QVERIFY(qAbs(seen.okCentreOffset) <= 1);
    }

    // The panels and the height follow each call; a table from an earlier call does not linger.
    void panelsAndHeight()
    {
        frmSure dialog;
        SureRequest withTable = SureRequest::confirmation(QString(), QStringLiteral("此售出記錄共有\n3筆 禮券明細"));
        withTable.fieldNames = {QStringLiteral("TKBatch"), QStringLiteral("TKNoB"), QStringLiteral("TKNoE")};
        withTable.records = {{QStringLiteral("B1"), QStringLiteral("A001"), QStringLiteral("A010")},
                             {QStringLiteral("B2"), QStringLiteral("A011")}};
        withTable.shortSize = true;
        Seen seen;
        int rows = 0, cols = 0;
        // missingCell starts as "?" so it only becomes empty when the table really is 3x3 and that
        // cell holds empty text.
        QString missingCell = QStringLiteral("?"), fieldName;
        auto inspectTable = [&](QWidget* d) {
            seen = look(d);
            auto* table = d->findChild<QTableWidget*>(QStringLiteral("fgList"));
            rows = table->rowCount();
            cols = table->columnCount();
            // The guard keeps item() from being called on a table of another shape.
            if (rows == 3 && cols == 3) {
                // Each field is a row with its name in column 0, and records fill the next
                // columns. The second record has only two values, so row 2, column 2 is empty.
                missingCell = table->item(2, 2)->text();
                fieldName = table->item(1, 0)->text();
            }
            // Closing through OK makes every ShowMsg here return true.
            QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
        };
        // The same lambda serves all three calls, and its captures are overwritten each time.
        driveModal(inspectTable);
        QVERIFY(dialog.ShowMsg(withTable));
        QVERIFY(seen.tableShown);
        QVERIFY(seen.messageShown);
        QCOMPARE(rows, 3);
        QCOMPARE(cols, 3);
        QCOMPARE(fieldName, QStringLiteral("TKNoB"));
        QCOMPARE(missingCell, QString());
        QCOMPARE(seen.height, twipsToPixels(5910));  // a table keeps the tall window

        // Whitespace-only text hides the message panel, and with no records the table is hidden
        // with 0 rows. This shows that the earlier call's table is cleared.
        SureRequest blank = SureRequest::message(QString(), QStringLiteral("   "));
        blank.shortSize = true;
        driveModal(inspectTable);
        QVERIFY(dialog.ShowMsg(blank));
        QVERIFY(!seen.tableShown);
        QVERIFY(!seen.messageShown);
        QCOMPARE(rows, 0);
        // shortSize without a table gives the short 4200-twip window.
        QCOMPARE(seen.height, twipsToPixels(4200));

        // The same blank request without shortSize goes back to the tall height.
        blank.shortSize = false;
        driveModal(inspectTable);
        QVERIFY(dialog.ShowMsg(blank));
        QCOMPARE(seen.height, twipsToPixels(5910));
    }

    // The program's message calls reach this dialog, created once and reused.
    void interactionShowsTheDialog()
    {
        QtInteraction ui;
        SureRequest request = SureRequest::message(QString(), QStringLiteral("找不到票券發行資料"));
        QWidget* first = nullptr;
        QString shown;
        driveModal([&](QWidget* d) {
            first = d;
            shown = d->findChild<QLabel*>(QStringLiteral("elaMsg"))->text();
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        });
        // Enter presses the focused OK, so the message call returns true.
        QVERIFY(ui.sure(request));
        QCOMPARE(shown, request.text);
        QWidget* second = nullptr;
        // Switching the same request to Confirmation shows Cancel, which the second callback
        // clicks to get false.
        request.form = SureForm::Confirmation;
        driveModal([&](QWidget* d) {
            second = d;
            QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
        });
        QVERIFY(!ui.sure(request));
        QVERIFY(first);
        // Equal widget pointers show that QtInteraction shows the same dialog instance on both
        // calls.
        QCOMPARE(second, first);
    }
};

QX_TEST_MAIN(TestFrmSure)
#include "tst_frmsure.moc"
