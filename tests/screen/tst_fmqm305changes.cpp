#include "dialogs/qtinteraction.h"
#include "frame/hqsecrets.h"
#include "protocol/framecodec.h"
#include "hqlink/hqlink.h"
#include "hqservice.h"
#include "modaldriver.h"
#include "salerows.h"
#include "testmain.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

namespace {

const QString kAccessCode = QStringLiteral("1234");

// The ticket types of the fixture's sales, so that a correction passes the type check.
void addTicketTypes(ScreenFixture& s)
{
    runSql(s.home.ctx.gConn, QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('TKType', 'A', '禮券')"));
    runSql(s.home.ctx.gConn, QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('TKType', 'C', '折價券')"));
}

// The store's screen browsing the three sales, row `row` current.
fmQM305& browseAt(ScreenFixture& s, int row = 1)
{
    fmQM305& form = s.open();
    browseSalesWithTickets(s);
    form.list()->setRow(row);
    return form;
}

// Alt and a command's letter, as the clerk presses it: the command goes down and is clicked a
// moment later.
void pressAlt(QPushButton* command, Qt::Key letter)
{
    QSignalSpy clicked(command, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
    QTRY_COMPARE(clicked.count(), 1);
}

QString boxTexts(const ScriptedInteraction& ui)
{
    QStringList texts;
    for (const ScriptedInteraction::Box& box : ui.boxes)
        texts << box.text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return texts.join(QLatin1Char('|'));
}

QString sureTexts(const ScriptedInteraction& ui)
{
    QStringList texts;
    for (const SureRequest& sure : ui.sures)
        texts << sure.text;
    return texts.join(QLatin1Char('|'));
}

// The store's screen announcing deletions to a service double on 127.0.0.1, with short limits.
struct AnnouncingScreen {
    // `more`: further parameters of the store.
    explicit AnnouncingScreen(const QList<QPair<QString, QString>>& more = {})
        : s(QList<QPair<QString, QString>>{{QStringLiteral("TKZHQIP"), QStringLiteral("127.0.0.1")}} + more)
        , service(kAccessCode)
    {
        hqsecrets::setAccessCode(kAccessCode);
        listening = service.listen();
        browseAt(s);
        s.form->hqLink().ServicePort = service.portText();
        s.form->hqLink().TCPWaitSecs = 1;
        s.form->hqLink().ConnectCycles = 10;
    }
    ScreenFixture s;
    HqService service;
    bool listening = false;
};

}  // namespace

class TestFmQM305Changes : public QObject {
    Q_OBJECT
private slots:
    // A correction from the keyboard: 修正, a new telephone and an amount apart from count x
    // price, F2. TK_H takes the typed values and keeps its creation time; the tickets stay.
    void correctionStoresTheFields()
    {
        ScreenFixture s;
        fmQM305& form = browseAt(s);
        addTicketTypes(s);
        const QSqlDatabase& db = s.home.ctx.gConn;
        const QStringList ticketsBefore = rowsOf(db, QStringLiteral("SELECT * FROM TK_I ORDER BY RNo"));

        pressAlt(s.button("cmdUpdate"), Qt::Key_U);
        QCOMPARE(form.mode(), ScreenMode::Update);
        for (const char* key : {"txtTKNoB", "txtTKNoE", "txtTKCount", "txtTKPrice", "txtTKDateS"})
            QVERIFY2(s.field(key)->isReadOnly(), key);
        QVERIFY(!s.button("cmdCancelSales")->isEnabled());
        QCOMPARE(s.focusName(), QStringLiteral("txtTKDscp"));
        // Enter passes the locked fields by: 券名, 有效期, 總金額.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKValidDate"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKAmt"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("999"));
        s.field("txtTEL1")->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("02-9999"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);

        QVERIFY2(s.home.ui.boxes.isEmpty(), qPrintable(boxTexts(s.home.ui)));
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(s.message(), LocalMsg(s.home.ctx, QStringLiteral("UPDATED")));
        QCOMPARE(rowsOf(db,
                        QStringLiteral("SELECT TKNoB, TKNoE, TKCount, TKPrice, TKAmt, TEL1, TEL2, FileDate, "
                                       "UpdDate IS NOT NULL FROM TK_H WHERE TKBatch = 'B1'")),
                 QStringList{QStringLiteral("A00001|A00010|10|100|999|02-9999|02-2222|2024-01-05 09:30:00|1")});
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT * FROM TK_I ORDER BY RNo")), ticketsBefore);
        // The list row is rewritten from the stored sale and stays current.
        FlexGrid& list = *form.list();
        QCOMPARE(list.Rows(), 4);
        QCOMPARE(list.Row(), 1);
        QCOMPARE(list.TextMatrix(1, 11), QStringLiteral("999"));
        QCOMPARE(list.TextMatrix(1, 13), QStringLiteral("02-9999"));
        QVERIFY(!list.TextMatrix(1, 22).isEmpty());
        QCOMPARE(s.focusName(), QStringLiteral("fgList"));
        QVERIFY(s.button("cmdCancelSales")->isEnabled());
    }

    // A correction that fails stays in update mode with what was typed, for another try.
    void failedCorrectionKeepsUpdateMode_data()
    {
        QTest::addColumn<bool>("typesKnown");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("meanwhile");  // run by "another workstation" once the correction has started
        QTest::newRow("type not in the code table")
            << false << QString() << QStringLiteral("代碼檔中券別設定錯誤") << QString() << QString();
        QTest::newRow("the update is refused")
            << true
            << QStringLiteral("CREATE TRIGGER TK_H_Refuse BEFORE UPDATE ON TK_H BEGIN SELECT RAISE(ABORT, 'refused'); END")
            << QStringLiteral("ErrorIO") << failureAdvice(FailureCause::Database) << QString();
        QTest::newRow("changed at another workstation meanwhile")
            << true << QString() << QStringLiteral("此筆銷售記錄已被其他工作站修改或取消,請重新查詢後再修改") << QString()
            << QStringLiteral("UPDATE TK_H SET TEL1 = '03-1111' WHERE TKBatch = 'B2'");
    }
    void failedCorrectionKeepsUpdateMode()
    {
        QFETCH(bool, typesKnown);
        QFETCH(QString, setup);
        QFETCH(QString, meanwhile);
        ScreenFixture s;
        fmQM305& form = browseAt(s, 2);
        if (typesKnown)
            addTicketTypes(s);
        if (!setup.isEmpty())
            runSql(s.home.ctx.gConn, setup);
        s.button("cmdUpdate")->click();
        if (!meanwhile.isEmpty())
            runSql(s.home.ctx.gConn, meanwhile);
        const QStringList before = rowsOf(s.home.ctx.gConn, QStringLiteral("SELECT * FROM TK_H ORDER BY RNo"));
        s.field("txtTKCust")->setFocus();
        s.field("txtTKCust")->setText(QStringLiteral("改名"));
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);

        QTEST(s.message(), "message");
        QTEST(boxTexts(s.home.ui), "box");
        QCOMPARE(form.mode(), ScreenMode::Update);
        QVERIFY(s.button("cmdExec")->isEnabled());
        QCOMPARE(s.field("txtTKCust")->text(), QStringLiteral("改名"));
        QCOMPARE(rowsOf(s.home.ctx.gConn, QStringLiteral("SELECT * FROM TK_H ORDER BY RNo")), before);
        QCOMPARE(form.list()->TextMatrix(2, 12), QStringLiteral("李大華"));
    }

    // 修正 on a sale another workstation deleted meanwhile starts no correction and says so.
    void correctionOfASaleDeletedMeanwhile()
    {
        ScreenFixture s;
        fmQM305& form = browseAt(s, 2);
        addTicketTypes(s);
        runSql(s.home.ctx.gConn, QStringLiteral("DELETE FROM TK_H WHERE TKBatch = 'B2'"));
        s.button("cmdUpdate")->click();
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(s.message(), QStringLiteral("此筆銷售記錄已被其他工作站刪除,請重新查詢"));
        QVERIFY(s.home.ui.boxes.isEmpty());
    }

    // The two questions of a deletion and what each answer leaves. B1 has ten tickets, B2 none,
    // B3 five.
    void deletion_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("confirmDelete");   // answer to the catalogue question
        QTest::addColumn<bool>("confirmTickets");  // answer to the ticket count question
        QTest::addColumn<QString>("sures");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("salesLeft");
        QTest::addColumn<int>("ticketsLeft");
        QTest::addColumn<QStringList>("listLeft");

        const QString threeUsed =
            QStringLiteral("UPDATE TK_I SET TKDateU = '2024-06-01' WHERE TKNo IN ('A00002', 'A00004', 'A00009')");
        const QString question = QStringLiteral("此售出記錄共有10筆 禮券明細\n且有3筆禮券已回收\n是否要刪除?");
        const QStringList all = {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};
        const QStringList withoutB1 = {QStringLiteral("B2"), QStringLiteral("B3")};
        const QStringList withoutB2 = {QStringLiteral("B1"), QStringLiteral("B3")};
        const QStringList withoutB3 = {QStringLiteral("B1"), QStringLiteral("B2")};
        QTest::newRow("catalogue question declined")
            << 1 << threeUsed << false << true << QString() << QStringLiteral("ConfirmDelete") << all << 15 << all;
        QTest::newRow("ticket question declined")
            << 1 << threeUsed << true << false << question << QStringLiteral("ConfirmDelete|ErrorDelRec") << all << 15 << all;
        QTest::newRow("tickets and used tickets confirmed")
            << 1 << threeUsed << true << true << question << QStringLiteral("ConfirmDelete") << withoutB1 << 5 << withoutB1;
        QTest::newRow("last row, no used ticket")
            << 3 << QString() << true << true << QStringLiteral("此售出記錄共有5筆 禮券明細\n是否要刪除?")
            << QStringLiteral("ConfirmDelete") << withoutB3 << 10 << withoutB3;
        QTest::newRow("sale without tickets asks once")
            << 2 << QString() << true << true << QString() << QStringLiteral("ConfirmDelete") << withoutB2 << 15 << withoutB2;
        QTest::newRow("deleted meanwhile by another workstation")
            << 2 << QStringLiteral("DELETE FROM TK_H WHERE TKBatch = 'B2'") << true << true << QString()
            << QStringLiteral("ConfirmDelete|") + failureAdvice(FailureCause::RowGone) + QStringLiteral("|ErrorDelRec")
            << withoutB2 << 15 << all;
    }
    void deletion()
    {
        QFETCH(int, row);
        QFETCH(QString, setup);
        QFETCH(bool, confirmDelete);
        QFETCH(bool, confirmTickets);
        QFETCH(QStringList, listLeft);
        ScreenFixture s;
        fmQM305& form = browseAt(s, row);
        const QSqlDatabase& db = s.home.ctx.gConn;
        if (!setup.isEmpty())
            runSql(db, setup);
        s.home.ui.boxAnswers.enqueue(confirmDelete ? BoxAnswer::Yes : BoxAnswer::No);
        s.home.ui.sureAnswers.enqueue(confirmTickets);
        pressAlt(s.button("cmdDelete"), Qt::Key_D);

        QTEST(sureTexts(s.home.ui), "sures");
        QTEST(boxTexts(s.home.ui), "boxes");
        QCOMPARE(s.home.ui.boxes[0].buttons, BoxButtons::YesNo);
        QTEST(rowsOf(db, QStringLiteral("SELECT TKBatch FROM TK_H ORDER BY RNo")), "salesLeft");
        QTEST(countOf(db, QStringLiteral("TK_I")), "ticketsLeft");
        QStringList shown;
        for (int r = 1; r < form.list()->Rows(); ++r)
            shown << form.list()->TextMatrix(r, 2);
        QCOMPARE(shown, listLeft);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QVERIFY(s.button("cmdDelete")->isEnabled());
        const bool deleted = listLeft.size() == 2;
        QCOMPARE(countOf(db, QStringLiteral("xxAPLOG")), deleted ? 1 : 0);
        if (!deleted)
            return;
        // The row that took the deleted one's place, or the new last one, is current and shown.
        const int current = qMin(row, 2);
        QCOMPARE(form.list()->Row(), current);
        QCOMPARE(s.field("txtTKBatch")->text(), listLeft[current - 1]);
        QCOMPARE(s.message(), QStringLiteral("第%1/2筆資料").arg(current));
    }

    // Deleting the only sale of the list leaves the screen as it starts.
    void deletingTheLastRowReturnsToInitMode()
    {
        ScreenFixture s;
        fmQM305& form = browseAt(s, 2);
        LoadFG(s.home.ctx, *form.list(), sales::listSql(QStringLiteral(" Where TKBatch = 'B2'")));
        form.DataDisp();
        s.home.ui.boxAnswers.enqueue(BoxAnswer::Yes);
        s.button("cmdDelete")->click();

        QCOMPARE(countOf(s.home.ctx.gConn, QStringLiteral("TK_H")), 2);
        QCOMPARE(form.list()->Rows(), 1);
        QCOMPARE(form.mode(), ScreenMode::Init);
        QVERIFY(s.field("txtRNo")->text().isEmpty());
        QVERIFY(s.field("txtTKNoB")->text().isEmpty());
        QVERIFY(!s.button("cmdDelete")->isEnabled());
        QVERIFY(s.button("cmdAddnew")->isEnabled());
    }

    // With a service address, a sale of another store is deleted here only, with a warning.
    void otherStoreSaleIsNotSent()
    {
        AnnouncingScreen a;
        QVERIFY(a.listening);
        runSql(a.s.home.ctx.gConn, QStringLiteral("UPDATE TK_H SET StoreID = 'S02' WHERE TKBatch = 'B2'"));
        runSql(a.s.home.ctx.gConn, QStringLiteral("UPDATE TK_I SET StoreID = 'S02' WHERE TKBatch = 'B2'"));
        a.s.form->list()->setRow(2);
        a.s.home.ui.boxAnswers.enqueue(BoxAnswer::Yes);
        a.s.button("cmdDelete")->click();

        QCOMPARE(a.s.home.ui.sures.size(), 1);
        QCOMPARE(a.s.home.ui.sures[0].form, SureForm::Message);
        QCOMPARE(a.s.home.ui.sures[0].title, QStringLiteral("訊息視窗"));
        QCOMPARE(a.s.home.ui.sures[0].text, QStringLiteral("您刪除非本店售出之票券記錄,系統不會同步刪除總公司的資料"));
        QCOMPARE(a.service.connections, 0);
        QCOMPARE(rowsOf(a.s.home.ctx.gConn, QStringLiteral("SELECT TKBatch FROM TK_H ORDER BY RNo")),
                 (QStringList{QStringLiteral("B1"), QStringLiteral("B3")}));
        QCOMPARE(a.s.form->list()->Rows(), 3);
    }

    // A sale of this store is deleted at headquarters by exactly one TK_DEL after the local commit.
    // While the screen waits for the answer nothing can be started; whatever the answer, the
    // deletion stays, and a failure stays readable on the status line.
    void ownStoreSaleIsSentOnce_data()
    {
        const QString question = QStringLiteral("此售出記錄共有10筆 禮券明細\n是否要刪除?");
        QTest::addColumn<HqService::Answer>("answer");
        QTest::addColumn<QStringList>("sures");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << HqService::Answer::Success << QStringList{question, QStringLiteral("總部已刪除")}
                                  << QStringLiteral("第1/2筆資料");
        QTest::newRow("no answer") << HqService::Answer::Silence << QStringList{question}
                                   << QStringLiteral("刪除總公司票券銷售記錄失敗");
    }
    void ownStoreSaleIsSentOnce()
    {
        QFETCH(HqService::Answer, answer);
        AnnouncingScreen a;
        QVERIFY(a.listening);
        a.service.answer = answer;
        a.service.replyText = QStringLiteral("總部已刪除");
        fmQM305& form = *a.s.form;
        const QSqlDatabase& db = a.s.home.ctx.gConn;

        QStringList enabledWhileWaiting = {QStringLiteral("not seen")};
        int salesWhileWaiting = -1;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (a.service.commands().size() < 2 || salesWhileWaiting >= 0)
                return;
            enabledWhileWaiting.clear();
            for (QPushButton* command : form.findChildren<QPushButton*>())
                if (command->isEnabled())
                    enabledWhileWaiting << command->objectName();
            salesWhileWaiting = countOf(db, QStringLiteral("TK_H"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        });
        poll.start();
        a.s.home.ui.boxAnswers.enqueue(BoxAnswer::Yes);
        a.s.button("cmdDelete")->click();
        poll.stop();

        QCOMPARE(enabledWhileWaiting, QStringList());
        QCOMPARE(salesWhileWaiting, 2);
        QCOMPARE(a.service.commands(), (QStringList{QStringLiteral("TCPCNT"), QStringLiteral("TK_DEL")}));
        QCOMPARE(a.service.requests[1] + framecodec::kETX,
                 framecodec::encodeRequest(HqLink::kHeader, QStringLiteral("TK_DEL"), QStringLiteral("B1,S01")));
        QStringList sures;
        for (const SureRequest& sure : a.s.home.ui.sures)
            sures << sure.text;
        QTEST(sures, "sures");
        QCOMPARE(rowsOf(db, QStringLiteral("SELECT TKBatch FROM TK_H ORDER BY RNo")),
                 (QStringList{QStringLiteral("B2"), QStringLiteral("B3")}));
        QCOMPARE(countOf(db, QStringLiteral("TK_I")), 5);
        QTEST(a.s.message(), "message");
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(form.list()->Rows(), 3);
        QVERIFY(a.s.button("cmdDelete")->isEnabled());
        QVERIFY(a.s.button("cmdCancelSales")->isEnabled());
    }

    // With resending on, a deletion headquarters could not take now (its database failed) is kept, counted on the
    // status line and sent again while the clerk is idle; the failure told is cleared once nothing waits. One it
    // refused with a reason is shown with the service's own words, counted apart and not sent again.
    void deletionKeptUntilHeadquartersTakesIt_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("label");
        QTest::newRow("database failed at headquarters")
            << "09" << QStringLiteral("刪除總公司票券銷售記錄失敗,已留待重送") << QStringLiteral("待傳總部: 1 筆");
        QTest::newRow("refused with a reason")
            << "01" << QStringLiteral("刪除總公司票券銷售記錄失敗,總部拒收") << QStringLiteral("待傳總部: 0 筆  總部拒收: 1 筆");
    }
    void deletionKeptUntilHeadquartersTakesIt()
    {
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, label);
        AnnouncingScreen a(
            {{QStringLiteral("TKZHQResend"), QStringLiteral("Y")}, {QStringLiteral("TKZHQResendSecs"), QStringLiteral("5")}});
        QVERIFY(a.listening);
        QVERIFY(a.s.form->outbox());
        a.service.answer = HqService::Answer::Failure;
        a.service.failureStatus = status;
        a.service.replyText = QStringLiteral("總部的說明");
        const QSqlDatabase& db = a.s.home.ctx.gConn;
        a.s.home.ui.boxAnswers.enqueue(BoxAnswer::Yes);
        a.s.button("cmdDelete")->click();

        QCOMPARE(rowsOf(db, QStringLiteral("SELECT TKBatch FROM TK_H ORDER BY RNo")),
                 (QStringList{QStringLiteral("B2"), QStringLiteral("B3")}));
        const bool refused = status == QStringLiteral("01");
        QCOMPARE(rowsOf(db,
                        QStringLiteral("SELECT Command || ' ' || CmdData || ' ' || Attempts FROM ")
                            + (refused ? QStringLiteral("HQ_OUTBOX_REFUSED") : QStringLiteral("HQ_OUTBOX"))),
                 QStringList{QStringLiteral("TK_DEL B1,S01 1")});
        QCOMPARE(a.s.message(), message);
        // The question of the deletion, and for a refusal the service's words.
        QCOMPARE(a.s.home.ui.sures.size(), refused ? 2 : 1);
        if (refused)
            QCOMPARE(a.s.home.ui.sures[1].text, QStringLiteral("總部的說明"));
        QCOMPARE(a.s.home.ui.boxes.size(), 1);  // the catalogue question: no error box over it
        const QLabel* waiting = a.s.child<QLabel>("lblOutbox");
        QCOMPARE(waiting->text(), label);
        QVERIFY(!waiting->isHidden());

        a.service.answer = HqService::Answer::Success;
        if (refused) {
            // Two idle runs later headquarters has heard nothing more.
            QTest::qWait(11000);
            QCOMPARE(a.service.commands().filter(QStringLiteral("TK_DEL")).size(), 1);
            QCOMPARE(waiting->text(), label);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(waiting->isHidden(), 20000);
        QCOMPARE(a.service.commands().filter(QStringLiteral("TK_DEL")).size(), 2);
        QCOMPARE(countOf(db, QStringLiteral("HQ_OUTBOX")), 0);
        QCOMPARE(a.s.home.ui.sures.size(), 1);
        QCOMPARE(a.s.message(), QString());
    }

    // The deletion through the program's real dialogs, answered from the keyboard: the question
    // box with Yes, then the program's own dialog with Enter.
    void deletionThroughTheRealDialogs()
    {
        QtInteraction dialogs;
        ScreenFixture s;
        s.home.ctx.ui = &dialogs;
        fmQM305& form = browseAt(s);
        QString question;
        QString ticketQuestion;
        std::shared_ptr<ModalRun> sure;
        const auto box = driveModal([&](QWidget* dialog) {
            if (auto* asked = qobject_cast<QMessageBox*>(dialog))
                question = asked->text();
            // Enter on the button that has the focus once the box is up: Yes.
            QVERIFY(waitActive(dialog));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!dialog->isVisible());
            sure = driveModal([&ticketQuestion](QWidget* frmSure) {
                if (auto* text = frmSure->findChild<QLabel*>(QStringLiteral("elaMsg")))
                    ticketQuestion = text->text();
                QVERIFY(waitActive(frmSure));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
        });
        pressAlt(s.button("cmdDelete"), Qt::Key_D);

        QVERIFY(box->acted && !box->stuck);
        QVERIFY(sure && sure->acted && !sure->stuck);
        QCOMPARE(question, QStringLiteral("ConfirmDelete"));
        QCOMPARE(ticketQuestion, QStringLiteral("此售出記錄共有10筆 禮券明細\n是否要刪除?"));
        QCOMPARE(countOf(s.home.ctx.gConn, QStringLiteral("TK_H")), 2);
        QCOMPARE(ticketsOf(s.home.ctx.gConn, QStringLiteral("B1")), QStringList());
        QCOMPARE(form.list()->Rows(), 3);
        QCOMPARE(form.mode(), ScreenMode::Browse);
    }
};

QX_TEST_MAIN(TestFmQM305Changes)
#include "tst_fmqm305changes.moc"
