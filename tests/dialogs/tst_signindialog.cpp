/*
 * Drives the sign-in dialog that QtInteraction::signIn opens. A modal driver records what the
 * dialog showed when it came up, types as a user would, and closes the dialog with a button or
 * with Enter. Each test sets up the driver with answer() before the blocking signIn call. It then
 * checks both the credentials returned and the recorded Shown. A second signIn on the same
 * QtInteraction, given a problem text, must keep the earlier user, empty the password and put
 * focus on the password field.
 */
#include "dialogs/buttonkeys.h"
#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What the dialog showed when it came up.
struct Shown {
    QString user;
    QString password;
    QString problem;
    bool problemVisible = false;
    bool passwordHidden = false;
    QString focused;
};

// Answers the next sign-in dialog: notes what it shows, types `user` (when given) and `password`
// into the focused fields as a clerk would, and presses `button` (cmdOK, cmdCancel) or Enter.
std::shared_ptr<ModalRun> answer(Shown& shown, const std::optional<QString>& user, const QString& password, const QString& button)
{
    // The callback copies user, password and button because it runs once the dialog is up. It
    // captures shown by reference, so the caller's Shown must outlive the run.
    return driveModal([&shown, user, password, button](QWidget* dialog) {
        auto* userField = dialog->findChild<QLineEdit*>(QStringLiteral("txtUser"));
        auto* passwordField = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        auto* problem = dialog->findChild<QLabel*>(QStringLiteral("lblProblem"));
        // The snapshot is taken before any typing, so it holds what signIn put in the fields and
        // not what this callback types.
        shown = {userField->text(),
                 passwordField->text(),
                 problem->text(),
                 problem->isVisible(),
                 passwordField->echoMode() == QLineEdit::Password,
                 dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString()};
        if (user) {
            userField->setFocus();
            // Selecting first makes the typed name replace any name the dialog came up with.
            userField->selectAll();
            QTest::keyClicks(userField, *user);
        }
        passwordField->setFocus();
        QTest::keyClicks(passwordField, password);
        // An empty button name sends Enter from the password field instead of clicking a button.
        if (button.isEmpty())
            QTest::keyClick(passwordField, Qt::Key_Return);
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

}  // namespace

class TestSignInDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installButtonKeys(); }

    void triesShowTheProblemAndKeepTheUserButNotThePassword()
    {
        QtInteraction dialogs;
        Shown first, second;
        auto run = answer(first, QStringLiteral("clerk1"), QStringLiteral("wrong pw"), QStringLiteral("cmdOK"));
        const auto a1 = dialogs.signIn(QString());
        QVERIFY(run->acted && !run->stuck);
        QVERIFY(a1);
        QCOMPARE(a1->user, QStringLiteral("clerk1"));
        QCOMPARE(a1->password, QStringLiteral("wrong pw"));
        QCOMPARE(first.focused, QStringLiteral("txtUser"));
        QVERIFY(!first.problemVisible);
        QVERIFY(first.passwordHidden);

        const QString problem = QStringLiteral("使用者代號或密碼錯誤，還可再試 2 次。");
        // No user is typed on this try. So a2->user being clerk1 shows that the dialog returned
        // the user it kept from the first try.
        run = answer(second, std::nullopt, QStringLiteral("right"), QString());
        const auto a2 = dialogs.signIn(problem);
        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(second.user, QStringLiteral("clerk1"));
        QCOMPARE(second.password, QString());
        QCOMPARE(second.focused, QStringLiteral("txtPassword"));
        QVERIFY(second.problemVisible);
        QCOMPARE(second.problem, problem);
        QVERIFY(a2);
        QCOMPARE(a2->user, QStringLiteral("clerk1"));
        QCOMPARE(a2->password, QStringLiteral("right"));
    }

    void cancelAnswersNothing()
    {
        QtInteraction dialogs;
        Shown shown;
        auto run = answer(shown, QStringLiteral("clerk1"), QStringLiteral("pw"), QStringLiteral("cmdCancel"));
        // Cancel makes signIn return an empty result, even though a user and password were typed.
        QVERIFY(!dialogs.signIn(QString()));
        QVERIFY(run->acted && !run->stuck);
    }
};

QX_TEST_MAIN(TestSignInDialog)
#include "tst_signindialog.moc"
