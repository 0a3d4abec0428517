/*
 * Exercises the form helpers on one small dialog: moving focus by key with SendKeyTab, selecting
 * all text, clearing, locking and unlocking fields, and placing a window on its screen. Each test
 * builds a fresh Form. Its widgets are created in declaration order, which also sets the default
 * tab order. The helpers pick fields by the prefix of their object names, which is why the form
 * mixes txt, cbo, opt, chk and lbl names with one unprefixed box. Fields of a child dialog are
 * checked to stay untouched.
 */
#include "dialogs/formhelpers.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A small entry form: three editable boxes, one read-only box (no tab stop), a combo box,
// an option button, a check box and a label whose name is no control prefix.
struct Form {
    // Declared first on purpose: the members below are initialised in declaration order and each
    // calls add(), which needs the window to exist already. The widgets are children of the window
    // and are deleted with it.
    QDialog window;
    // Creation order here is the focus chain: txtA, txtB, txtView, txtC, then the rest. The focus
    // test depends on txtView sitting between txtB and txtC.
    QLineEdit* txtA = add<QLineEdit>("txtA");
    QLineEdit* txtB = add<QLineEdit>("txtB");
    QLineEdit* txtView = add<QLineEdit>("txtView");
    QLineEdit* txtC = add<QLineEdit>("txtC");
    QComboBox* cboKind = add<QComboBox>("cboKind");
    QRadioButton* optOne = add<QRadioButton>("optOne");
    QCheckBox* chkAll = add<QCheckBox>("chkAll");
    QLabel* lblNote = add<QLabel>("lblNote");
    QLineEdit* otherBox = add<QLineEdit>("otherBox");

    Form()
    {
        // ClickFocus takes txtView out of the Tab chain, so focus moves from txtB straight to
        // txtC.
        txtView->setFocusPolicy(Qt::ClickFocus);
        // Editable, so the combo has a line edit: setEditText below and SelAllText on the combo
        // both need one.
        cboKind->setEditable(true);
        // Every box starts non-empty, otherBox included, so both ClearForm's effect and its
        // skipping of unprefixed boxes can be seen.
        for (QLineEdit* e : {txtA, txtB, txtView, txtC, otherBox})
            e->setText(QStringLiteral("x"));
        cboKind->setEditText(QStringLiteral("y"));
        lblNote->setText(QStringLiteral("note"));
    }

    template <class W> W* add(const char* name)
    {
        // The layout is made on the first add() only; a QVBoxLayout given the window as parent
        // installs itself as the window's layout.
        if (!window.layout())
            new QVBoxLayout(&window);
        auto* w = new W(&window);
        w->setObjectName(QLatin1String(name));
        window.layout()->addWidget(w);
        return w;
    }
};

// Background colour of a text field, the colour LockForm and UnlockForm set to kReadOnlyColour or
// kEditableColour.
QColor base(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

}  // namespace

class TestFormHelpers : public QObject {
    Q_OBJECT
private slots:
    void sendKeyTabMovesFocusInTabOrder_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        // Each row starts on txtB: Enter, keypad Enter and Down go forward past txtView, Up goes
        // back, and Left is not handled so focus stays.
        QTest::newRow("enter skips the box without tab stop") << int(Qt::Key_Return) << QStringLiteral("txtC");
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << QStringLiteral("txtC");
        QTest::newRow("down") << int(Qt::Key_Down) << QStringLiteral("txtC");
        QTest::newRow("up") << int(Qt::Key_Up) << QStringLiteral("txtA");
        QTest::newRow("left does nothing") << int(Qt::Key_Left) << QStringLiteral("txtB");
    }
    void sendKeyTabMovesFocusInTabOrder()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        Form f;
        // Focus only moves within the active window, so the test waits for activation and checks
        // that txtB really has focus before sending the key.
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.txtB->setFocus();
        QCOMPARE(QApplication::focusWidget(), f.txtB);

        const bool handled = SendKeyTab(f.txtB, key);
        // SendKeyTab reports whether it handled the key: true for the four moving keys, false for
        // Left.
        QCOMPARE(handled, key != Qt::Key_Left);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }

    void selAllTextSelectsWholeText()
    {
        Form f;
        f.txtA->setText(QStringLiteral("票券12345"));
        // The cursor sits in the middle of the text, yet selecting all must still start at 0 and
        // cover every character, the non-Latin ones included.
        f.txtA->setCursorPosition(3);
        SelAllText(f.txtA);
        QCOMPARE(f.txtA->selectionStart(), 0);
        QCOMPARE(f.txtA->selectedText(), QStringLiteral("票券12345"));
        // On a combo box the selection lands in its line edit and covers the edit text set in the
        // Form constructor.
        SelAllText(f.cboKind);
        QCOMPARE(f.cboKind->lineEdit()->selectedText(), QStringLiteral("y"));
    }

    void clearFormEmptiesTxtAndCboOnly()
    {
        Form f;
        ClearForm(&f.window);
        for (QLineEdit* e : {f.txtA, f.txtB, f.txtView, f.txtC})
            QVERIFY(e->text().isEmpty());
        QVERIFY(f.cboKind->currentText().isEmpty());
        // otherBox and the label keep their text: only txt and cbo fields are emptied.
        QCOMPARE(f.otherBox->text(), QStringLiteral("x"));
        QCOMPARE(f.lblNote->text(), QStringLiteral("note"));
    }

    void lockThenUnlockSetsFieldStates()
    {
        Form f;
        LockForm(&f.window);
        for (QLineEdit* e : {f.txtA, f.txtB, f.txtView, f.txtC}) {
            QVERIFY(e->isReadOnly());
            QVERIFY(e->isEnabled());  // read-only boxes can still be entered and copied from
            QCOMPARE(base(e), kReadOnlyColour);
        }
        // The combo box is disabled instead of made read-only, yet takes the same read-only
        // background.
        QVERIFY(!f.cboKind->isEnabled());
        QCOMPARE(base(f.cboKind), kReadOnlyColour);
        QVERIFY(!f.optOne->isEnabled());
        QVERIFY(!f.chkAll->isEnabled());
        QVERIFY(!f.otherBox->isReadOnly());  // no control prefix: left alone

        UnlockForm(&f.window);
        // otherBox is in this loop although LockForm left it alone: after unlocking it must also
        // be editable with the editable colour.
        for (QLineEdit* e : {f.txtA, f.txtB, f.txtC, f.otherBox}) {
            QVERIFY(!e->isReadOnly());
            QCOMPARE(base(e), kEditableColour);
        }
        // Unlike the other txt boxes, the box without a tab stop stays read-only with the
        // read-only colour after unlocking.
        QVERIFY(f.txtView->isReadOnly());
        QCOMPARE(base(f.txtView), kReadOnlyColour);
        QVERIFY(f.cboKind->isEnabled());
        QCOMPARE(base(f.cboKind), kEditableColour);
        QVERIFY(f.optOne->isEnabled());
        QVERIFY(!f.chkAll->isEnabled());  // check boxes stay as they were
    }

    // A dialog that has the form as its parent is a window of its own: it keeps its fields
    // while the form's are cleared, locked and unlocked.
    void childDialogsKeepTheirFields()
    {
        Form f;
        QDialog child(&f.window);
        auto* txtKept = new QLineEdit(QStringLiteral("kept"), &child);
        txtKept->setObjectName(QStringLiteral("txtKept"));
        ClearForm(&f.window);
        LockForm(&f.window);
        QCOMPARE(txtKept->text(), QStringLiteral("kept"));
        QVERIFY(!txtKept->isReadOnly());
        QVERIFY(f.txtA->text().isEmpty());
        QVERIFY(f.txtA->isReadOnly());

        // Made read-only by hand, so the unlock below can show that it does not reach into the
        // child dialog either.
        txtKept->setReadOnly(true);
        UnlockForm(&f.window);
        QVERIFY(txtKept->isReadOnly());
        QVERIFY(!f.txtA->isReadOnly());
    }

    void placementOnScreen()
    {
        QDialog w;
        w.resize(300, 200);
        const QRect screen = w.screen()->geometry();
        // Worked example on a 1920 x 1080 screen at the origin: x = (1920 - 300) / 2 = 810 and y =
        // (1080 - 200 - 25) / 2 = 427. The height is reduced by 25 before halving with integer
        // division.
        CenterForm(&w);
        QCOMPARE(w.frameGeometry().topLeft(),
                 QPoint(screen.x() + (screen.width() - 300) / 2, screen.y() + (screen.height() - 200 - 25) / 2));
        // On the same screen the top-left goes to x = 1920 - 300 = 1620 and y = 1080 - 200 - 25 =
        // 855, again 25 above the plain bottom-aligned position.
        SetFormBottomRight(&w);
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(screen.x() + screen.width() - 300, screen.y() + screen.height() - 200 - 25));
    }
};

QX_TEST_MAIN(TestFormHelpers)
#include "tst_formhelpers.moc"
