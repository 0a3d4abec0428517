#include "entryfixture.h"
#include "salerows.h"
#include "frame/hqsecrets.h"
#include "protocol/framecodec.h"
#include "hqlink/hqlink.h"
#include "hqservice.h"
#include "screen/elapanel.h"
#include "testmain.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

namespace {

const QString kAccessCode = QStringLiteral("1234");

// The columns of one stored sale, joined by "|".
const QString kSaleColumns = QStringLiteral("CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, "
                                            "TKPrice, TKAmt, TKCust, TEL1, TEL2, Mobile, ZIP, "
                                            "ADDR1, ADDR2, StoreID, Remark");

// Types `text` into the field that has the focus, as the clerk does, and moves on with Enter.
void typeAndEnter(const QString& text)
{
    QWidget* field = QApplication::focusWidget();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A port on 127.0.0.1 that nobody listens on.
QString closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QString::number(probe.serverPort());
}

// The parameters of a store announcing to `address`; `resend` is TKZHQResend, left out when empty.
QList<QPair<QString, QString>> announcingParams(const QString& address, const QString& resend)
{
    QList<QPair<QString, QString>> params{{QStringLiteral("TKZHQIP"), address}};
    if (!resend.isEmpty())
        params << qMakePair(QStringLiteral("TKZHQResend"), resend)
               << qMakePair(QStringLiteral("TKZHQResendSecs"), QStringLiteral("5"));
    return params;
}

// The store's screen announcing to a service double on 127.0.0.1, with short limits.
struct AnnouncingScreen {
    explicit AnnouncingScreen(const QString& address = QStringLiteral("127.0.0.1"), const QString& resend = {})
        : s(announcingParams(address, resend))
        , service(kAccessCode)
    {
        hqsecrets::setAccessCode(kAccessCode);
        listening = service.listen();
        fmQM305& form = openBrowsing(s);
        form.hqLink().ServicePort = service.portText();
        form.hqLink().TCPWaitSecs = 1;
        form.hqLink().ConnectCycles = 10;
    }
    ScreenFixture s;
    HqService service;
    bool listening = false;
};

// What the screen looks like while it waits for the service, seen from inside the wait.
struct WaitProbe {
    bool seen = false;
    QStringList enabledCommands;
    int salesCommitted = -1;  // TK_H rows a second connection sees
    bool closed = false;      // the window went away on a close request
};

}  // namespace

class TestFmQM305Sale : public QObject {
    Q_OBJECT
private slots:
    // A sale typed from the keyboard alone: 新增, the type picker, the numbers, the issue date,
    // the customer picker, F2. It is stored as one TK_H row and one TK_I row per ticket and
    // becomes the last row of the list.
    void keyboardSale()
    {
        ScreenFixture s;
        fmQM305& form = openBrowsing(s);
        QCOMPARE(s.focusName(), QStringLiteral("fgList"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(form.mode(), ScreenMode::AddNew);
        QCOMPARE(s.focusName(), QStringLiteral("txtDispTKType"));
        s.home.ui.pickAnswers.enqueue(0);  // GT 禮券500元
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(s.field("txtDispTKType")->text(), QStringLiteral("G5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.focusName(), QStringLiteral("txtTKNoB"));
        typeAndEnter(QStringLiteral("ga00021"));
        typeAndEnter(QStringLiteral("ga00030"));
        QCOMPARE(s.focusName(), QStringLiteral("txtTKDateS"));
        typeAndEnter(QStringLiteral("20261213"));
        QCOMPARE(s.field("txtTKValidDate")->text(), QStringLiteral("2027/12/31"));
        QCOMPARE(s.field("txtTKCount")->text(), QStringLiteral("10"));
        QCOMPARE(s.field("txtTKPrice")->text(), QStringLiteral("500"));
        for (int i = 0; i < 5; ++i)  // validity date, count, price, amount, store
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.focusName(), QStringLiteral("txtRemark"));
        typeAndEnter(QStringLiteral("year-end O'Brien"));
        QCOMPARE(s.focusName(), QStringLiteral("txtTKCust"));
        s.home.ui.pickAnswers.enqueue(0);  // C001 王大明
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);

        QVERIFY2(s.home.ui.boxes.isEmpty(), qPrintable(s.home.ui.boxes.value(0).text));
        QCOMPARE(s.message(), LocalMsg(s.home.ctx, QStringLiteral("ADDED")));
        QCOMPARE(form.mode(), ScreenMode::Browse);
        const QSqlDatabase& db = s.home.ctx.gConn;
        const QString rno = s.field("txtRNo")->text();
        QVERIFY(rno.toLongLong() > 0);
        const QStringList stored =
            rowsOf(db, QStringLiteral("SELECT ") + kSaleColumns + QStringLiteral(" FROM TK_H WHERE RNo = ") + rno);
        QCOMPARE(stored.size(), 1);
        const QString batch = stored[0].section(QLatin1Char('|'), 1, 1);
        QVERIFY(batch.startsWith(QDate::currentDate().toString(QStringLiteral("yyyyMM"))));
        QCOMPARE(stored[0],
                 QStringLiteral("C2026001|") + batch
                     + QStringLiteral("|GT|禮券500元|GA00021|GA00030|2026-12-13|2027-12-31|10|500|5000|王大明|02-2345-6789|"
                                      "02-2765-4321|0912-345-678|110|台北市信義區|松仁路100號5樓|S01|year-end O'Brien"));
        QStringList tickets;
        for (int n = 21; n <= 30; ++n)
            tickets << QStringLiteral("GA%1|C2026001|%2|GT|500|2026-12-13|2027-12-31|S01||||||")
                           .arg(n, 5, 10, QLatin1Char('0'))
                           .arg(batch);
        QCOMPARE(rowsOf(db,
                        QStringLiteral("SELECT TKNo, CSNO, TKBatch, TKType, TKPrice, TKDateS, TKDateE, StoreID, TKDateU, "
                                       "CheckNo, DelMark, UStoreID, EStoreID, TKRemark FROM TK_I ORDER BY TKNo")),
                 tickets);

        // The list: the new sale is the fourth and last row and the current one; the fields keep
        // what was entered.
        FlexGrid& list = *form.list();
        QCOMPARE(list.Rows(), 5);
        QCOMPARE(list.Row(), 4);
        QCOMPARE(list.TextMatrix(4, 0), rno);
        QCOMPARE(list.TextMatrix(4, 2), batch);
        QCOMPARE(list.TextMatrix(4, 5), QStringLiteral("GA00021"));
        QCOMPARE(list.TextMatrix(4, 11), QStringLiteral("5000"));
        QCOMPARE(list.TextMatrix(4, 12), QStringLiteral("王大明"));
        QCOMPARE(s.field("txtTKNoE")->text(), QStringLiteral("GA00030"));
        QVERIFY(s.field("txtTKNoE")->isReadOnly());
        QCOMPARE(s.focusName(), QStringLiteral("fgList"));
    }

    // A recording that fails keeps the entry for another try and leaves nothing of the sale.
    void recordingFails_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("box");  // start of the one box shown
        QTest::newRow("numbering fails") << "DROP TABLE xxNO"
                                         << "GA00021"
                                         << "GA00030"
                                         << "編號作業錯誤!";
        QTest::newRow("a ticket row is refused") << "CREATE TRIGGER TK_I_Refuse BEFORE INSERT ON TK_I WHEN NEW.TKNo = 'GA00025' "
                                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                                 << "GA00021"
                                                 << "GA00030"
                                                 << "資料庫作業失敗，原因已記錄於錯誤記錄檔";
        QTest::newRow("read-only database") << "PRAGMA query_only = 1"
                                            << "GA00021"
                                            << "GA00030"
                                            << "資料庫目前無法寫入(唯讀)";
        QTest::newRow("first number shorter than the tail")
            << "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE) VALUES ('C9', 'GT', '01', '99')"
            << "01"
            << "05"
            << "處理程序: (ExecAddNew)";
    }
    void recordingFails()
    {
        QFETCH(QString, setup);
        QFETCH(QString, box);
        ScreenFixture s;
        fmQM305& form = openBrowsing(s);
        Failure failure;
        QVERIFY2(sqlexec::exec(s.home.ctx.gConn, setup, failure), qPrintable(failure.description));
        enterSale(s);
        QFETCH(QString, first);
        QFETCH(QString, last);
        s.field("txtTKNoB")->setText(first);
        s.field("txtTKNoE")->setText(last);
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);

        QCOMPARE(s.home.ui.boxes.size(), 1);
        QVERIFY2(s.home.ui.boxes[0].text.startsWith(box), qPrintable(s.home.ui.boxes[0].text));
        // A database's failure is told by its cause; the statement and the driver's words go to
        // the error file only.
        if (box.startsWith(QStringLiteral("資料庫"))) {
            QVERIFY(!s.home.ui.boxes[0].text.contains(QStringLiteral("SQL")));
            QFile errors(s.home.ctx.gErrFile);
            QVERIFY(errors.open(QIODevice::ReadOnly));
            QVERIFY(errors.readAll().contains("[SQL: "));
        }
        if (box == QStringLiteral("編號作業錯誤!")) {
            QCOMPARE(s.home.ui.boxes[0].icon, BoxIcon::None);
            QCOMPARE(s.home.ui.boxes[0].caption, QStringLiteral("票卷建檔維護作業"));
            QCOMPARE(s.home.ui.boxes[0].buttons, BoxButtons::Ok);
        }
        QCOMPARE(s.message(), QStringLiteral("ErrorIO"));
        QCOMPARE(form.mode(), ScreenMode::AddNew);
        QVERIFY(s.button("cmdExec")->isEnabled());
        QVERIFY(s.button("cmdCancel")->isEnabled());
        QCOMPARE(s.field("txtTKNoB")->text(), first);
        QVERIFY(s.field("txtRNo")->text().isEmpty());
        QCOMPARE(countOf(s.home.ctx.gConn, QStringLiteral("TK_H")), 3);
        QCOMPARE(countOf(s.home.ctx.gConn, QStringLiteral("TK_I")), 0);
        QCOMPARE(form.list()->Rows(), 4);
    }

    // A large sale shows on the status line how far the writing has come.
    void largeSaleShowsProgress()
    {
        ScreenFixture s;
        openBrowsing(s);
        Failure failure;
        QVERIFY(sqlexec::exec(
            s.home.ctx.gConn,
            QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE) VALUES ('C8', 'GT', 'GX00001', 'GX09999')"), failure));
        enterSale(s);
        s.field("txtTKNoB")->setText(QStringLiteral("GX00001"));
        s.field("txtTKNoE")->setText(QStringLiteral("GX05000"));
        QStringList painted;
        struct PaintWatch : QObject {
            QStringList& seen;
            explicit PaintWatch(QStringList& s)
                : seen(s)
            {}
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    seen << static_cast<QLabel*>(watched)->text();
                return false;
            }
        } watch(painted);
        s.child("elaMsg")->installEventFilter(&watch);
        QTest::keyClick(s.field("txtTKCust"), Qt::Key_F2);
        s.child("elaMsg")->removeEventFilter(&watch);

        QCOMPARE(countOf(s.home.ctx.gConn, QStringLiteral("TK_I")), 5000);
        // How many rows each step writes is the writer's business; the line moves on before the end.
        const QStringList steps = painted.filter(QStringLiteral("票券寫入中... "));
        QVERIFY2(steps.size() >= 2 && steps.first() != QStringLiteral("票券寫入中... 5000/5000"),
                 qPrintable(painted.join(QLatin1Char(','))));
        QVERIFY(painted.contains(QStringLiteral("票券寫入中... 5000/5000")));
    }

    // The sale is announced once, after its commit, with its fields; while the screen waits for
    // headquarters nothing else can be started, and a silent service leaves the sale stored.
    void silentServiceWhileWaiting()
    {
        AnnouncingScreen a;
        QVERIFY(a.listening);
        a.service.answer = HqService::Answer::Silence;
        fmQM305& form = *a.s.form;
        enterSale(a.s);

        // A second connection to the same file sees only what was committed.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        other.setDatabaseName(a.s.home.ctx.gConn.databaseName());
        QVERIFY(other.open());
        WaitProbe probe;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (probe.seen || a.service.commands().size() < 2)
                return;
            probe.seen = true;
            for (QPushButton* command : form.findChildren<QPushButton*>())
                if (command->isEnabled())
                    probe.enabledCommands << command->objectName();
            probe.salesCommitted = countOf(other, QStringLiteral("TK_H"));
            // Keys and the close button while waiting: none of them starts anything.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus, Qt::Key_F2);
            QTest::keyClick(focus, Qt::Key_F4);
            QTest::keyClick(focus, Qt::Key_Y, Qt::AltModifier);
            form.close();
            probe.closed = !form.isVisible();
        });
        poll.start();
        QTest::keyClick(a.s.field("txtTKCust"), Qt::Key_F2);
        poll.stop();

        QVERIFY(probe.seen);
        QCOMPARE(probe.enabledCommands, QStringList());
        QCOMPARE(probe.salesCommitted, 4);
        QVERIFY(!probe.closed);
        QCOMPARE(a.service.commands(), (QStringList{QStringLiteral("TCPCNT"), QStringLiteral("TK_ADD")}));
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("TK_H")), 4);
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("TK_I")), 10);
        QCOMPARE(form.mode(), ScreenMode::Browse);
        QCOMPARE(form.list()->Rows(), 5);
        QVERIFY(!a.s.home.ctx.ending());
        // The failure stays readable on the status line; the application log keeps it too.
        QCOMPARE(a.s.message(), QStringLiteral("新增總公司票券銷售記錄失敗"));
        QCOMPARE(rowsOf(a.s.home.ctx.gConn, QStringLiteral("SELECT ActionID, LogMsg FROM xxAPLOG")),
                 QStringList{QStringLiteral("新增票券|新增總公司票券銷售記錄失敗")});
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    }

    // The request carries the stored sale's fields; the service's answer is shown for confirmation.
    void acceptedAnnouncement()
    {
        AnnouncingScreen a;
        QVERIFY(a.listening);
        a.service.replyText = QStringLiteral("總部已新增");
        enterSale(a.s);
        QTest::keyClick(a.s.field("txtTKCust"), Qt::Key_F2);

        QCOMPARE(a.service.commands(), (QStringList{QStringLiteral("TCPCNT"), QStringLiteral("TK_ADD")}));
        const QString batch =
            rowsOf(a.s.home.ctx.gConn, QStringLiteral("SELECT TKBatch FROM TK_H WHERE RNo = ") + a.s.field("txtRNo")->text())
                .value(0);
        const QString data =
            batch
            + QStringLiteral(
                ",GT,禮券500元,GA00021,GA00030,2026/12/13,2027/12/31,10,500,5000,王大明,S01,年終禮品,台北市信義區,,,,"
                "02-2345-6789,,C2026001");
        QCOMPARE(a.service.requests[1] + framecodec::kETX,
                 framecodec::encodeRequest(HqLink::kHeader, QStringLiteral("TK_ADD"), data));
        QCOMPARE(a.s.home.ui.sures.size(), 1);
        QCOMPARE(a.s.home.ui.sures[0].form, SureForm::Confirmation);
        QCOMPARE(a.s.home.ui.sures[0].text, QStringLiteral("總部已新增"));
        QCOMPARE(a.s.form->mode(), ScreenMode::Browse);
        QCOMPARE(a.s.message(), LocalMsg(a.s.home.ctx, QStringLiteral("ADDED")));
    }

    // Without a service address nothing is sent; with the service down the sale stays stored. Unless
    // resending is on, nothing is kept for later.
    void notAnnounced_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<QString>("resend");
        QTest::addColumn<QStringList>("sures");
        QTest::newRow("no service address") << false << QString() << QStringList();
        QTest::newRow("no service address, resend on") << false << "Y" << QStringList();
        QTest::newRow("service down") << true << QString() << QStringList{QStringLiteral("訊息視窗|無法連線到總部系統主機")};
        QTest::newRow("service down, resend off")
            << true << "N" << QStringList{QStringLiteral("訊息視窗|無法連線到總部系統主機")};
    }
    void notAnnounced()
    {
        QFETCH(bool, address);
        QFETCH(QString, resend);
        AnnouncingScreen a(address ? QStringLiteral("127.0.0.1") : QString(), resend);
        QVERIFY(!a.s.form->outbox());
        QVERIFY(a.listening);
        QCOMPARE(a.s.form->hqIP().isEmpty(), !address);
        a.s.form->hqLink().ServicePort = closedPort();
        enterSale(a.s);
        QTest::keyClick(a.s.field("txtTKCust"), Qt::Key_F2);

        QStringList sures;
        for (const SureRequest& r : a.s.home.ui.sures)
            sures << r.title + QLatin1Char('|') + r.text;
        QTEST(sures, "sures");
        QCOMPARE(a.service.connections, 0);
        QVERIFY(a.s.home.ctx.gConn.isOpen());
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("TK_H")), 4);
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("TK_I")), 10);
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("HQ_OUTBOX")), 0);
        QCOMPARE(a.s.form->mode(), ScreenMode::Browse);
    }

    // With resending on, a sale headquarters did not take is kept and counted on the status line, and
    // sent while the clerk is idle once the service is back; the count then goes away.
    void keptUntilHeadquartersAnswers()
    {
        AnnouncingScreen a(QStringLiteral("127.0.0.1"), QStringLiteral("Y"));
        QVERIFY(a.listening);
        QVERIFY(a.s.form->outbox());
        a.s.form->hqLink().ServicePort = closedPort();
        enterSale(a.s);
        QTest::keyClick(a.s.field("txtTKCust"), Qt::Key_F2);

        QCOMPARE(a.s.form->mode(), ScreenMode::Browse);
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("TK_H")), 4);
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("HQ_OUTBOX")), 1);
        QCOMPARE(a.s.message(), QStringLiteral("新增總公司票券銷售記錄失敗,已留待重送"));
        QVERIFY(a.s.home.ui.sures.isEmpty());
        const QLabel* waiting = a.s.child<QLabel>("lblOutbox");
        QVERIFY(!waiting->isHidden());
        QCOMPARE(waiting->text(), QStringLiteral("待傳總部: 1 筆"));

        a.s.form->hqLink().ServicePort = a.service.portText();
        QTRY_VERIFY_WITH_TIMEOUT(waiting->isHidden(), 20000);
        QCOMPARE(a.service.commands(), (QStringList{QStringLiteral("TCPCNT"), QStringLiteral("TK_ADD")}));
        QCOMPARE(countOf(a.s.home.ctx.gConn, QStringLiteral("HQ_OUTBOX")), 0);
        QVERIFY(a.s.home.ui.sures.isEmpty());
    }
};

QX_TEST_MAIN(TestFmQM305Sale)
#include "tst_fmqm305sale.moc"
