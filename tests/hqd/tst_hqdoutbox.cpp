// Announcements kept by a store while headquarters is away, delivered to the real qxhqd over the
// test server's ZHQ when it is back.
#include "hqdprocess.h"
#include "storeoutbox.h"
#include "testmain.h"
#include "tickets/storeannouncement.h"
#include "tickets/hqoutbox.h"

#include <QTest>

class TestHqdOutbox : public QObject {
    Q_OBJECT
private slots:
    // Sales and deletions made while the service is down are all kept; once it is up, headquarters
    // holds exactly the store's sales, each once, and nothing waits any more.
    void outageThenReturn()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        StoreOutbox store;
        QVERIFY(store.ready);
        QList<TKHRecord> sales;
        for (int i = 0; i < 30; ++i) {
            sales << store.sell(ticketNumberAt(TicketNo(QStringLiteral("A00001")), 5, 3 * i).text(), 3);
            QVERIFY(sales.last().RNo > 0);
        }
        // Every tenth sale deleted again: its "TK_DEL" waits behind its "TK_ADD".
        for (int i = 0; i < 30; i += 10)
            QVERIFY(store.remove(sales[i]));
        QCOMPARE(store.sender->counts().waiting, 33);

        const OutboxSender::Outcome down = store.sender->run(store.at(StoreOutbox::closedPort()), 60000);
        QCOMPARE(down.stop, OutboxSender::Stop::Unreached);
        QCOMPARE(store.sender->counts().waiting, 33);

        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        const OutboxSender::Outcome up = store.sender->run(store.at(hqd.port()), 120000);
        QCOMPARE(up.stop, OutboxSender::Stop::None);
        QCOMPARE(up.delivered, 33);
        QCOMPARE(store.sender->counts().waiting, 0);

        const QString sales_ = QStringLiteral("SELECT TKBatch FROM TK_H ORDER BY TKBatch");
        QCOMPARE(store.sortedColumn(rig.db.db(), sales_), store.sortedColumn(store.home.ctx.gConn, sales_));
        QCOMPARE(rig.sales(), 27);
        const QString tickets = QStringLiteral("SELECT TKBatch || ':' || TKNo FROM TK_I ORDER BY TKBatch, TKNo");
        QCOMPARE(store.sortedColumn(rig.db.db(), tickets), store.sortedColumn(store.home.ctx.gConn, tickets));
    }

    // An announcement delivered but not forgotten (the store stopped between the two) is sent again
    // and stored once.
    void sentTwiceStoredOnce()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        StoreOutbox store;
        QVERIFY(store.ready);
        const TKHRecord sale = store.sell(QStringLiteral("A00101"), 5);
        QVERIFY(sale.RNo > 0);
        const QStringList kept = store.sortedColumn(store.home.ctx.gConn, QStringLiteral("SELECT CmdData FROM HQ_OUTBOX"));
        QCOMPARE(kept.size(), 1);
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        QCOMPARE(store.sender->run(store.at(hqd.port()), 60000).delivered, 1);
        Failure failure;
        qint64 seqNo = 0;
        QVERIFY(hqoutbox::queue(store.home.ctx, store.home.ctx.gConn, QStringLiteral("TK_ADD"), sale.TKBatch, sale.StoreID,
                                kept[0], seqNo, failure));
        QCOMPARE(store.sender->run(store.at(hqd.port()), 60000).delivered, 1);
        QCOMPARE(rig.sales(), 1);
        QCOMPARE(rig.tickets(), 5);
    }

    // Headquarters refuses a sale whose tickets another store holds there: it is kept as refused with the reason, its
    // deletion kept behind it unsent, and the store's other sales are delivered.
    void refusedSaleHoldsBackItsDeletion()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        QVERIFY(rig.exec(QStringLiteral("INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, StoreID) VALUES ('202612-007', 'GA', "
                                        "'A00001', 'A00010', 'S002')")));
        QVERIFY(rig.exec(
            QStringLiteral("INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('202612-007', 'GA', 'A00002', 'S002')")));
        StoreOutbox store;
        QVERIFY(store.ready);
        const TKHRecord refused = store.sell(QStringLiteral("A00001"), 3);
        QVERIFY(refused.RNo > 0);
        QVERIFY(store.remove(refused));
        const TKHRecord other = store.sell(QStringLiteral("A00201"), 2);
        QVERIFY(other.RNo > 0);

        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        const OutboxSender::Outcome outcome = store.sender->run(store.at(hqd.port()), 60000);
        QCOMPARE(outcome.delivered, 1);
        QCOMPARE(outcome.refused, 1);
        QCOMPARE(rig.count(QStringLiteral("Select count(*) From TK_H Where TKBatch = '") + other.TKBatch + QLatin1Char('\'')), 1);
        QCOMPARE(rig.sales(), 2);
        QCOMPARE(store.sender->counts().waiting, 0);
        QCOMPARE(store.sortedColumn(store.home.ctx.gConn,
                                    QStringLiteral("SELECT Command || ' ' || Attempts FROM HQ_OUTBOX_REFUSED ORDER BY SeqNo")),
                 (QStringList{QStringLiteral("TK_ADD 1"), QStringLiteral("TK_DEL 0")}));
        QVERIFY(store
                    .sortedColumn(store.home.ctx.gConn,
                                  QStringLiteral("SELECT LastFailure FROM HQ_OUTBOX_REFUSED WHERE Command = 'TK_ADD'"))
                    .value(0)
                    .contains(QStringLiteral("此批票券已售出")));
    }
};

QX_TEST_MAIN(TestHqdOutbox)
#include "tst_hqdoutbox.moc"
