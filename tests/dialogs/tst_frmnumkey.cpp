/*
 * Tests the number keypad dialog frmNumKey through ShowInput by playing short scripts of button
 * clicks, focus moves, special keys and typed text on the open window through driveModal. Each row
 * records the display just before the last step and the returned value. The value is the display
 * text when confirmed and no value when the pad is left by cmdExit or Escape. A second test checks
 * that each call resets the display, prompt, caption and minus key.
 */
#include "dialogs/buttonkeys.h"
#include "dialogs/frmnumkey.h"
#include "modaldriver.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Plays a script on the keypad: "@name" clicks that button, "^name" gives it the focus, "#Key"
// presses a special key on the focused control, anything else is typed as characters.
void play(QWidget* pad, const QStringList& script)
{
    for (const QString& step : script) {
        // Keys go to whichever control of the pad has focus, falling back to the pad itself. The
        // target is chosen again for every step, since clicks and '^' steps can move focus.
        QWidget* target = pad->focusWidget() ? pad->focusWidget() : pad;
        if (step.startsWith(QLatin1Char('@'))) {
            // The button is found by object name, the text after the '@'.
            QTest::mouseClick(pad->findChild<QPushButton*>(step.mid(1)), Qt::LeftButton);
        } else if (step.startsWith(QLatin1Char('^'))) {
            pad->findChild<QPushButton*>(step.mid(1))->setFocus();
        } else if (step == QLatin1String("#Esc")) {
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (step == QLatin1String("#Enter")) {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (step == QLatin1String("#Back")) {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (step == QLatin1String("#Del")) {
            QTest::keyClick(target, Qt::Key_Delete);
        } else {
            // Text without a prefix is sent one character at a time, so the pad filters each key
            // as if it were typed.
            QTest::keyClicks(target, step);
        }
    }
}

}  // namespace

class TestFrmNumKey : public QObject {
    Q_OBJECT
private slots:
    // As in the program, where Enter presses a focused button wherever a window lets it pass.
    void initTestCase() { installButtonKeys(); }

    void input_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("display");  // the display before the last step
        QTest::addColumn<std::optional<QString>>("result");

        const auto none = std::optional<QString>();
        QTest::newRow("buttons build a number")
            << "" << QStringList{"@cmdNum1", "@cmdNum2", "@cmdNum10", "@cmdDot", "@cmdNum5", "@cmdEnter"} << "1200.5"
            << std::optional<QString>("1200.5");
        QTest::newRow("back removes the last character")
            << "" << QStringList{"@cmdNum1", "@cmdNum2", "@cmdNum10", "@cmdDot", "@cmdNum5", "@cmdBack", "@cmdEnter"} << "1200."
            << std::optional<QString>("1200.");
        // cmdDel clears the whole display, and an empty display is confirmed as an empty string,
        // not as no value.
        QTest::newRow("clear empties") << "77" << QStringList{"@cmdDel", "@cmdEnter"} << "" << std::optional<QString>("");
        // Three presses toggle 12 to -12, back to 12, and to -12 again.
        QTest::newRow("minus key toggles the sign")
            << "12" << QStringList{"@cmdNeg", "@cmdNeg", "@cmdNeg", "@cmdEnter"} << "-12" << std::optional<QString>("-12");
        // A typed minus is no sign toggle: it is added at the end like a digit.
        QTest::newRow("typed minus is appended") << "" << QStringList{"1-", "#Enter"} << "1-" << std::optional<QString>("1-");
        QTest::newRow("other characters are ignored")
            << "" << QStringList{"4a,b2", "#Enter"} << "42" << std::optional<QString>("42");
        QTest::newRow("backspace and delete keys")
            << "9" << QStringList{"87", "#Back", "#Del", "3", "#Enter"} << "3" << std::optional<QString>("3");
        QTest::newRow("enter after a digit button confirms")
            << "" << QStringList{"@cmdNum7", "#Enter"} << "7" << std::optional<QString>("7");
        QTest::newRow("enter on a focused digit key confirms")
            << "12" << QStringList{"^cmdNum3", "#Enter"} << "12" << std::optional<QString>("12");
        QTest::newRow("empty display confirms") << "" << QStringList{"#Enter"} << "" << std::optional<QString>("");
        QTest::newRow("exit after typing leaves") << "5" << QStringList{"12", "@cmdExit"} << "512" << none;
        QTest::newRow("escape after typing leaves") << "" << QStringList{"12", "#Esc"} << "12" << none;
    }
    void input()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, script);
        QFETCH(QString, display);
        QFETCH(std::optional<QString>, result);

        frmNumKey pad;
        QString shown;
        auto run = driveModal([&](QWidget* d) {
            // All steps but the last run first so the display can be read; the last step then
            // confirms or leaves.
            play(d, script.mid(0, script.size() - 1));
            shown = d->findChild<QLineEdit*>(QStringLiteral("txtDisp"))->text();
            play(d, script.mid(script.size() - 1));
        });
        // With the second argument true the minus key can be used; the next test shows that false
        // hides it.
        QCOMPARE(pad.ShowInput(start, true), result);
        // The script ran inside the window, and the driver's stuck flag stayed false.
        QVERIFY(run->acted);
        QVERIFY(!run->stuck);
        QCOMPARE(shown, display);
    }

    // Each call starts afresh: display, minus key, prompt and the confirmed flag.
    void stateIsResetEachCall()
    {
        frmNumKey pad;
        driveModal([](QWidget* d) { play(d, {"12", "#Enter"}); });
        QCOMPARE(pad.ShowInput(QString(), true), std::optional<QString>("12"));

        // Starting values opposite to the expected ones prove that the callback overwrote them:
        // negShown starts true and display starts as a question mark.
        bool negShown = true;
        QString display = QStringLiteral("?"), prompt, caption;
        driveModal([&](QWidget* d) {
            negShown = d->findChild<QPushButton*>(QStringLiteral("cmdNeg"))->isVisible();
            display = d->findChild<QLineEdit*>(QStringLiteral("txtDisp"))->text();
            prompt = d->findChild<QLabel*>(QStringLiteral("elaMsg"))->text();
            caption = d->windowTitle();
            play(d, {"#Esc"});
        });
        QCOMPARE(pad.ShowInput(QString(), false), std::nullopt);
        QVERIFY(!negShown);
        // The 12 confirmed in the previous call is gone; the display starts from the empty start
        // value.
        QCOMPARE(display, QString());
        QCOMPARE(prompt, QStringLiteral("請輸入數字.."));
        QCOMPARE(caption, QStringLiteral("數字輸入視窗"));
    }
};

QX_TEST_MAIN(TestFrmNumKey)
#include "tst_frmnumkey.moc"
