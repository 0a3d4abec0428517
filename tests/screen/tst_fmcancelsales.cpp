#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "salerows.h"
#include "screen/elapanel.h"
#include "testmain.h"

#include <QTimer>

namespace {

// What the cancel dialog showed while it was open.
struct Seen {
    QString sale;  // 券名, 起號, 迄號 joined by "|"
    bool saleLocked = false;
    QString cancelFields;  // 取消起號 and 取消迄號 joined by "|"
    bool cancelLocked = false;
    QString focus;
    QStringList messages;  // its status line after each try
    bool openAfterTries = false;
};

QLineEdit* fieldOf(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

void look(QWidget* dialog, Seen& seen)
{
    seen.sale = QStringList{fieldOf(dialog, "txtTKDscp")->text(), fieldOf(dialog, "txtTKNoB")->text(),
                            fieldOf(dialog, "txtTKNoE")->text()}
                    .join(QLatin1Char('|'));
    seen.saleLocked = fieldOf(dialog, "txtTKDscp")->isReadOnly() && fieldOf(dialog, "txtTKNoB")->isReadOnly()
        && fieldOf(dialog, "txtTKNoE")->isReadOnly();
    seen.cancelFields = fieldOf(dialog, "txtCancelTKNoB")->text() + QLatin1Char('|') + fieldOf(dialog, "txtCancelTKNoE")->text();
    seen.cancelLocked = fieldOf(dialog, "txtCancelTKNoB")->isReadOnly() && fieldOf(dialog, "txtCancelTKNoE")->isReadOnly();
    seen.focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
}

QString statusOf(QWidget* dialog)
{
    return dialog->findChild<ElaPanel*>(QStringLiteral("elaMsg"))->caption();
}

// Answers the program's own dialog (frmSure) each time it comes up, with Enter on the button
// that has the focus, and keeps the questions it asked. It is watched for rather than driven as
// the next modal dialog, since the cancel dialog below it is modal as well.
class SureAnswerer : public QObject {
public:
    SureAnswerer() { qApp->installEventFilter(this); }
    ~SureAnswerer() override { qApp->removeEventFilter(this); }
    QStringList questions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched->objectName() != QLatin1String("frmSure"))
            return false;
        auto* sure = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, sure, [this, sure] {
            questions << sure->findChild<QLabel*>(QStringLiteral("elaMsg"))->text();
            if (waitActive(sure))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                sure->hide();
        });
        return false;
    }
};

// Types a range into the cancel fields from the keyboard: the first number, Enter, the last
// (when given), Enter, and Enter again on 取消售票券售出.
void typeRange(const QString& first, const QString& last)
{
    QTest::keyClicks(QApplication::focusWidget(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), last);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdExecCancel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace

class TestFmCancelSales : public QObject {
    Q_OBJECT
private slots:
    // From the list with F8: two ranges cancelled from the keyboard in one showing, each asked
    // in the program's real dialog and confirmed with Enter; Esc closes. The sale keeps its
    // numbers and counts what remains, and its list row shows that.
    void cancelFromTheKeyboard()
    {
        QtInteraction dialogs;
        ScreenFixture s;
        s.home.ctx.ui = &dialogs;
        fmQM305& form = s.open();
        browseSalesWithTickets(s);
        QCOMPARE(s.button("cmdCancelSales")->text(), QStringLiteral("取消售出(F8)"));
        SureAnswerer sure;
        Seen seen;
        QString title;
        const auto run = driveModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            QVERIFY(waitActive(dialog));
            look(dialog, seen);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtCancelTKNoB"));
            typeRange(QStringLiteral("A00003"), QStringLiteral("A00005"));
            seen.messages << statusOf(dialog);
            seen.openAfterTries = dialog->isVisible();
            QCOMPARE(fieldOf(dialog, "txtCancelTKNoB")->text(), QString());
            QCOMPARE(fieldOf(dialog, "txtCancelTKNoE")->text(), QString());
            // Only the first number: one ticket, asked without a dash.
            QVERIFY(waitActive(dialog));
            typeRange(QStringLiteral("A00009"), QString());
            seen.messages << statusOf(dialog);
            QVERIFY(waitActive(dialog));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);

        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(title, QStringLiteral("取消售出"));
        QCOMPARE(seen.sale, QStringLiteral("禮券|A00001|A00010"));
        QVERIFY(seen.saleLocked);
        QCOMPARE(seen.cancelFields, QStringLiteral("|"));
        QVERIFY(!seen.cancelLocked);
        QCOMPARE(sure.questions,
                 (QStringList{QStringLiteral("將回復票券為未售出的狀態,票券號:A00003-A00005\n是否要執行?"),
                              QStringLiteral("將回復票券為未售出的狀態,票券號:A00009\n是否要執行?")}));
        QCOMPARE(seen.messages, (QStringList{QStringLiteral("成功取消票券售出"), QStringLiteral("成功取消票券售出")}));
        QVERIFY(seen.openAfterTries);

        const QSqlDatabase& db = s.home.ctx.gConn;
        QCOMPARE(ticketsOf(db, QStringLiteral("B1")),
                 (QStringList{QStringLiteral("A00001"), QStringLiteral("A00002"), QStringLiteral("A00006"),
                              QStringLiteral("A00007"), QStringLiteral("A00008"), QStringLiteral("A00010")}));
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT TKNoB, TKNoE, TKCount, TKAmt FROM TK_H WHERE TKBatch = 'B1'")),
                 QStringList{QStringLiteral("A00001|A00010|6|600")});
        QCOMPARE(countOf(db, QStringLiteral("xxAPLOG")), 2);
        // The list row is read again: the count and amount the cancellations left.
        FlexGrid& list = *form.list();
        QCOMPARE(list.Row(), 1);
        QCOMPARE(list.TextMatrix(1, 9), QStringLiteral("6"));
        QCOMPARE(list.TextMatrix(1, 11), QStringLiteral("600"));
        QCOMPARE(s.field("txtTKCount")->text(), QStringLiteral("6"));
        QCOMPARE(form.mode(), ScreenMode::Browse);
    }

    // A refused range or a declined question changes nothing and leaves the dialog open for
    // another try, the reason on its own status line.
    void refusalKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("questions");
        QTest::newRow("no first number") << QString() << QStringLiteral("A00005") << true
                                         << QStringLiteral("一定要輸入取消售出票券之起號") << 0;
        QTest::newRow("below the sale") << QStringLiteral("A00000") << QStringLiteral("A00002") << true
                                        << QStringLiteral("要取消的票券起號不可小於該批票券的起號") << 0;
        QTest::newRow("a used ticket") << QStringLiteral("A00006") << QStringLiteral("A00008") << true
                                       << QStringLiteral("已有1張票券被使用,無法取消售出") << 0;
        QTest::newRow("question declined") << QStringLiteral("A00002") << QStringLiteral("A00003") << false << QString() << 1;
    }
    void refusalKeepsTheDialogOpen()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, confirm);
        ScreenFixture s;
        fmQM305& form = s.open();
        browseSalesWithTickets(s);
        const QSqlDatabase& db = s.home.ctx.gConn;
        runSql(db, QStringLiteral("UPDATE TK_I SET UStoreID = 'S02' WHERE TKNo = 'A00007'"));
        const QStringList before = rowsOf(db, QStringLiteral("SELECT * FROM TK_H ORDER BY RNo"))
            + rowsOf(db, QStringLiteral("SELECT * FROM TK_I ORDER BY RNo"));
        s.home.ui.sureAnswers.enqueue(confirm);
        QString message;
        bool open = false;
        const auto run = driveModal([&](QWidget* dialog) {
            fieldOf(dialog, "txtCancelTKNoB")->setText(first);
            fieldOf(dialog, "txtCancelTKNoE")->setText(last);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdExecCancel"))->click();
            message = statusOf(dialog);
            open = dialog->isVisible() && dialog->isEnabled();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
        });
        s.button("cmdCancelSales")->click();

        QVERIFY(run->acted && !run->stuck);
        QVERIFY(open);
        QTEST(message, "message");
        QTEST(int(s.home.ui.sures.size()), "questions");
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT * FROM TK_H ORDER BY RNo"))
                     + rowsOf(db, QStringLiteral("SELECT * FROM TK_I ORDER BY RNo")),
                 before);
        QCOMPARE(form.list()->TextMatrix(1, 9), QStringLiteral("10"));
    }

    // At a WUM store the dialog holds the whole sale and the range cannot be changed: Enter on
    // the command takes the whole sale back.
    void wumCancelsTheWholeSale()
    {
        ScreenFixture s;
        s.home.ctx.gCustApp = QStringLiteral("wum");
        fmQM305& form = s.open();
        browseSalesWithTickets(s);
        form.list()->setRow(3);
        Seen seen;
        const auto run = driveModal([&](QWidget* dialog) {
            QVERIFY(waitActive(dialog));
            look(dialog, seen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            seen.messages << statusOf(dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);

        QVERIFY(run->acted && !run->stuck);
        QCOMPARE(seen.cancelFields, QStringLiteral("C00001|C00005"));
        QVERIFY(seen.cancelLocked);
        QCOMPARE(seen.focus, QStringLiteral("cmdExecCancel"));
        QCOMPARE(seen.messages, QStringList{QStringLiteral("成功取消票券售出")});
        QCOMPARE(s.home.ui.sures.size(), 1);
        QCOMPARE(s.home.ui.sures[0].text, QStringLiteral("將回復票券為未售出的狀態,票券號:C00001-C00005\n是否要執行?"));
        QCOMPARE(rowsOf(s.home.ctx.gConn, QStringLiteral("SELECT TKCount, TKAmt FROM TK_H WHERE TKBatch = 'B3'")),
                 QStringList{QStringLiteral("0|0")});
        QCOMPARE(ticketsOf(s.home.ctx.gConn, QStringLiteral("B3")), QStringList());
        QCOMPARE(form.list()->TextMatrix(3, 9), QStringLiteral("0"));
    }

    // Without a sale in the list there is nothing to cancel: the main status line says so and no
    // dialog opens.
    void noSaleChosen()
    {
        ScreenFixture s;
        s.open();
        // A dialog that came up all the same is closed, so that the test fails instead of waiting.
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->hide();
            }
        });
        s.button("cmdCancelSales")->click();
        QCoreApplication::processEvents();

        QVERIFY(!opened);
        QCOMPARE(s.message(), QStringLiteral("請先選擇一筆銷售記錄"));
    }
};

QX_TEST_MAIN(TestFmCancelSales)
#include "tst_fmcancelsales.moc"
