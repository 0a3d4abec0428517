#include "db/sqlexec.h"
#include "frame/hqsecrets.h"
#include "protocol/framecodec.h"
#include "hqlink/outboxsender.h"
#include "hqservice.h"
#include "testhome.h"
#include "testmain.h"
#include "toldlog.h"
#include "tickets/hqoutbox.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(OutboxSender::Stop)

namespace {

const QString kCode = QStringLiteral("1234");

// A store's database with announcements waiting, the sender over it and a service double.
struct OutboxRig {
    OutboxRig()
        : service(kCode)
    {
        hqsecrets::setAccessCode(kCode);
        ready = home.openSqliteMain() && service.listen();
        sender = std::make_unique<OutboxSender>(home.ctx);
        sender->link().TCPWaitSecs = 1;
    }
    // Keeps announcements as a sale's or a deletion's transaction does.
    bool keep(const QList<QStringList>& rows)
    {
        Failure failure;
        TransactionGuard tx(home.ctx.gConn);
        if (!tx.begin(failure, true))
            return false;
        for (const QStringList& r : rows) {
            qint64 seqNo = 0;
            if (!hqoutbox::queue(home.ctx, home.ctx.gConn, r[0], r[1], QStringLiteral("S001"), r[2], seqNo, failure))
                return false;
        }
        return tx.commit(failure);
    }
    // What waits (or was refused): command, sale number, attempts and last failure of each row, oldest first.
    QStringList waiting(bool refused = false)
    {
        QList<OutboxEntry> rows;
        Failure failure;
        if (!(refused ? hqoutbox::refused : hqoutbox::waiting)(home.ctx.gConn, 0, 100, rows, failure))
            return {failure.description};
        QStringList out;
        for (const OutboxEntry& e : rows)
            out << QStringLiteral("%1 %2 %3 %4").arg(e.command, e.tkBatch).arg(e.attempts).arg(e.lastFailure);
        return out;
    }
    OutboxSender::Target target() const { return {QStringLiteral("127.0.0.1"), service.portText(), HqLink::kHeader}; }
    // The data of every request but the greeting, as the service got it.
    QStringList requestData() const
    {
        QStringList out;
        for (const QByteArray& r : service.requests) {
            const QString text = QString::fromLatin1(r);
            if (!text.mid(4, 6).startsWith(QStringLiteral("TCPCNT")))
                out << text.mid(4, 6) + QLatin1Char(' ') + text.mid(12);
        }
        return out;
    }

    TestHome home;
    HqService service;
    std::unique_ptr<OutboxSender> sender;
    bool ready = false;
};

const QList<QStringList> kTwoSales = {{QStringLiteral("TK_ADD"), QStringLiteral("202612-001"), QStringLiteral("A-add")},
                                      {QStringLiteral("TK_DEL"), QStringLiteral("202612-001"), QStringLiteral("A-del")},
                                      {QStringLiteral("TK_ADD"), QStringLiteral("202612-002"), QStringLiteral("B-add")}};

QString closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QString::number(probe.serverPort());
}

}  // namespace

class TestOutboxSender : public QObject {
    Q_OBJECT
private slots:
    // Everything waiting goes out oldest first over one connection, and each row answered "00" is
    // forgotten; the clerk is shown nothing.
    void sendsInOrderAndForgets()
    {
        OutboxRig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.keep(kTwoSales));
        ToldLog told(rig.sender->link());
        const OutboxSender::Outcome outcome = rig.sender->run(rig.target(), 30000);
        QVERIFY(outcome.ran);
        QCOMPARE(outcome.stop, OutboxSender::Stop::None);
        QCOMPARE(outcome.delivered, 3);
        QCOMPARE(outcome.replies.size(), 3);
        QCOMPARE(rig.service.connections, 1);
        QCOMPARE(rig.requestData(),
                 (QStringList{QStringLiteral("TK_ADD A-add"), QStringLiteral("TK_DEL A-del"), QStringLiteral("TK_ADD B-add")}));
        QCOMPARE(rig.waiting(), QStringList());
        QCOMPARE(rig.sender->counts().waiting, 0);
        QVERIFY(told.notices.isEmpty());
    }

    // What headquarters did not answer "00" stays, with the attempt counted and why it failed. A refused
    // sale holds its later announcements back (a deletion never overtakes its sale); other sales go on.
    void keepsWhatWasNotAnswered_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<OutboxSender::Stop>("stop");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<QStringList>("refused");
        const QStringList untried{QStringLiteral("TK_DEL 202612-001 0 "), QStringLiteral("TK_ADD 202612-002 0 ")};
        QTest::newRow("closed port") << "closed" << OutboxSender::Stop::Unreached << QStringList()
                                     << QStringList{QStringLiteral("TK_ADD 202612-001 1 無法連線到總部系統主機")} + untried
                                     << QStringList();
        QTest::newRow("silence") << "silence" << OutboxSender::Stop::Silent << QStringList{QStringLiteral("TK_ADD A-add")}
                                 << QStringList{QStringLiteral("TK_ADD 202612-001 1 總部系統主機未回應")} + untried
                                 << QStringList();
        // A busy service or its failing database answers for now, not for good: sent again later.
        QTest::newRow("busy") << "98" << OutboxSender::Stop::Silent << QStringList{QStringLiteral("TK_ADD A-add")}
                              << QStringList{QStringLiteral("TK_ADD 202612-001 1 總部拒收(98): 忙碌中")} + untried
                              << QStringList();
        // A refusal with a reason is kept apart with it, and the sale's deletion behind it; the next sale is sent.
        QTest::newRow("refusal") << "01" << OutboxSender::Stop::None
                                 << QStringList{QStringLiteral("TK_ADD A-add"), QStringLiteral("TK_ADD B-add")} << QStringList()
                                 << QStringList{QStringLiteral("TK_ADD 202612-001 1 總部拒收(01): 忙碌中"),
                                                QStringLiteral("TK_DEL 202612-001 0 同一筆銷售先前的通知被總部拒收,隨之保留"),
                                                QStringLiteral("TK_ADD 202612-002 1 總部拒收(01): 忙碌中")};
        // A service that does not know the command (an older one) refuses it: kept, never lost.
        QTest::newRow("unknown command") << "02" << OutboxSender::Stop::None
                                         << QStringList{QStringLiteral("TK_ADD A-add"), QStringLiteral("TK_ADD B-add")}
                                         << QStringList()
                                         << QStringList{
                                                QStringLiteral("TK_ADD 202612-001 1 總部拒收(02): 忙碌中"),
                                                QStringLiteral("TK_DEL 202612-001 0 同一筆銷售先前的通知被總部拒收,隨之保留"),
                                                QStringLiteral("TK_ADD 202612-002 1 總部拒收(02): 忙碌中")};
    }
    void keepsWhatWasNotAnswered()
    {
        QFETCH(QString, service);
        QFETCH(OutboxSender::Stop, stop);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, refused);
        OutboxRig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.keep(kTwoSales));
        OutboxSender::Target target = rig.target();
        if (service == QStringLiteral("closed"))
            target.port = closedPort();
        if (service == QStringLiteral("silence"))
            rig.service.answer = HqService::Answer::Silence;
        if (service.front().isDigit()) {
            rig.service.answer = HqService::Answer::Failure;
            rig.service.failureStatus = service;
            rig.service.replyText = QStringLiteral("忙碌中");
        }
        ToldLog told(rig.sender->link());
        const OutboxSender::Outcome outcome = rig.sender->run(target, 30000);
        QVERIFY(outcome.ran);
        QCOMPARE(outcome.stop, stop);
        QCOMPARE(outcome.delivered, 0);
        QCOMPARE(outcome.refused, refused.isEmpty() ? 0 : 2);
        QCOMPARE(rig.requestData(), sent);
        QCOMPARE(rig.waiting(), waiting);
        QCOMPARE(rig.waiting(true), refused);
        QCOMPARE(rig.sender->counts().waiting, waiting.size());
        QCOMPARE(rig.sender->counts().refused, refused.size());
        QVERIFY(told.notices.isEmpty());
        if (refused.isEmpty())
            return;
        // Refused rows are not sent again by the next run, nor is what the clerk keeps later for that sale.
        Failure failure;
        qint64 seqNo = 0;
        QVERIFY(hqoutbox::queue(rig.home.ctx, rig.home.ctx.gConn, QStringLiteral("TK_UPD"), QStringLiteral("202612-001"),
                                QStringLiteral("S001"), QStringLiteral("A-upd"), seqNo, failure));
        rig.service.answer = HqService::Answer::Success;
        const OutboxSender::Outcome next = rig.sender->run(target, 30000);
        QCOMPARE(next.delivered, 0);
        QCOMPARE(rig.requestData(), sent);
        QCOMPARE(rig.sender->counts().refused, refused.size() + 1);
        // The office sends the sale's refused ones again: they go in their order.
        QList<OutboxEntry> retried;
        QVERIFY(hqoutbox::retry(rig.home.ctx.gConn, 1, retried, failure));
        QCOMPARE(retried.size(), 3);
        QCOMPARE(rig.sender->run(target, 30000).delivered, 3);
        QCOMPARE(rig.requestData().mid(sent.size()),
                 (QStringList{QStringLiteral("TK_ADD A-add"), QStringLiteral("TK_DEL A-del"), QStringLiteral("TK_UPD A-upd")}));
        QCOMPARE(rig.sender->counts().refused, 1);
    }

    // While another workstation holds the lease nothing is sent from here.
    void anotherWorkstationSends()
    {
        OutboxRig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.keep(kTwoSales));
        Failure failure;
        bool taken = false;
        QVERIFY(hqoutbox::claimLease(rig.home.ctx.gConn, QStringLiteral("other-ws/1"), QDateTime::currentSecsSinceEpoch(), 120,
                                     taken, failure));
        QVERIFY(taken);
        const OutboxSender::Outcome outcome = rig.sender->run(rig.target(), 30000);
        QVERIFY(!outcome.ran);
        QCOMPARE(rig.service.connections, 0);
        QCOMPARE(rig.sender->counts().waiting, 3);
    }

    // A run asked for from inside a run's waits (a timer, the clerk's next sale) does nothing; the run
    // going on takes along what was kept meanwhile.
    void oneRunAtATime()
    {
        OutboxRig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.keep(kTwoSales.mid(0, 1)));
        rig.service.replyDelayMs = 300;
        OutboxSender::Outcome inner;
        bool innerRan = false;
        QTimer::singleShot(50, [&] {
            QVERIFY(rig.keep(kTwoSales.mid(1)));
            inner = rig.sender->run(rig.target(), 30000);
            innerRan = true;
        });
        const OutboxSender::Outcome outer = rig.sender->run(rig.target(), 30000);
        QVERIFY(innerRan);
        QVERIFY(!inner.ran);
        QVERIFY(outer.ran);
        QCOMPARE(outer.delivered, 3);
        QCOMPARE(rig.requestData(),
                 (QStringList{QStringLiteral("TK_ADD A-add"), QStringLiteral("TK_DEL A-del"), QStringLiteral("TK_ADD B-add")}));
        QCOMPARE(rig.service.connections, 1);
    }
};

QX_TEST_MAIN(TestOutboxSender)
#include "tst_outboxsender.moc"
