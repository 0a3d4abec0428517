// A store's sales, changed in every way a clerk changes them, reach the real qxhqd through the outbox and headquarters
// holds them row for row; qxadmin hq-reconcile finds no difference, then finds and mends what was changed at
// headquarters by hand.
#include "comparablerows.h"
#include "hqdprocess.h"
#include "qxadminrun.h"
#include "storeoutbox.h"
#include "testmain.h"
#include "tickets/cancelsale.h"
#include "values/money.h"
#include "tickets/updatesale.h"

#include <QDir>
#include <QSqlRecord>
#include <QTest>

namespace {

// The compared-sales query narrowed to store S001, so sales other stores hold at headquarters stay
// out of the comparison; the same text runs on both databases, so the two comparableRows lists can
// be compared directly. kComparedSales must end where a WHERE clause may follow.
const QString kSales = kComparedSales + QStringLiteral(" WHERE StoreID = 'S001'");
const QString kTickets = kComparedTickets + QStringLiteral(" WHERE StoreID = 'S001'");

}  // namespace

class TestHqdReconcile : public QObject {
    Q_OBJECT
private slots:
    // One store's sales, changed by cancel, correction, resale and deletion, must reach
    // headquarters row for row; then hq-reconcile must report three hand-made differences and its
    // repair must clear them.
    void storeAndHeadquartersAgree()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        // The store's database sits at DAT/QX.db; the qxadmin runs below are given no path to it.
        StoreOutbox store(QStringLiteral("DAT/QX.db"));
        QVERIFY(store.ready);
        const QxAdminRun init = qxadmin({QStringLiteral("init")});
        QVERIFY2(init.status == 0, qPrintable(init.err));
        // S001 is the store name that kSales and kTickets filter on, and TKZHQIP names loopback,
        // where the HqdProcess listens; each hq-reconcile run gets the port through --port.
        QVERIFY(store.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('StoreID', 'S001'), "
                                          "('TKZHQIP', '127.0.0.1'), ('TKSeqLens', '5')")));
        AppContext& ctx = store.home.ctx;
        const QSqlDatabase& db = ctx.gConn;

        // Recorded, partly cancelled, corrected ("X" on, another telephone), its freed tickets sold again, deleted.
        TKHRecord a = store.sell(QStringLiteral("A00001"), 10);
        // Not const: its Remark and TEL1 are changed below before the correction is sent.
        TKHRecord b = store.sell(QStringLiteral("A00011"), 5);
        const TKHRecord c = store.sell(QStringLiteral("A00021"), 3);
        QVERIFY(a.RNo > 0 && b.RNo > 0 && c.RNo > 0);
        SaleToCancel cancel{QString::number(a.RNo), a.CSNO, a.TKBatch, a.TKNoB, a.TKNoE, a.TKPrice.text()};
        // Checks cancelling A00004 to A00005 out of a's ten tickets sold from A00001.
        const CancelCheck range = checkCancel(ctx, db, cancel, QStringLiteral("A00004"), QStringLiteral("A00005"), 5);
        qint64 kept = 0;
        // The accepted cancellation leaves an announcement in the outbox under a number above
        // zero, for the sender to deliver later.
        QCOMPARE(cancelTickets(ctx, db, cancel, range, &kept).outcome, CancelCheck::Accepted);
        QVERIFY(kept > 0);
        Failure failure;
        std::optional<QByteArray> version;
        // The version is read from the database before the correction, and updateSale is given it
        // along with the changed record.
        QVERIFY(saleVersion(db, b.RNo, version, failure) && version);
        b.Remark = QStringLiteral("X");
        // A comma inside a field, which the announcement must carry without splitting the field.
        b.TEL1 = QStringLiteral("02-2345,6789");
        KeptAnnouncement correction{HqdRig::shown(b)};
        // updateSale fills in the number under which the correction waits in the outbox.
        QVERIFY(updateSale(ctx, db, b, *version, &correction).corrected());
        QVERIFY(correction.seqNo > 0);
        QVERIFY(store.sell(QStringLiteral("A00011"), 2).RNo > 0);
        // The deletion waits in the outbox behind c's own TK_ADD, so headquarters ends without c.
        QVERIFY(store.remove(c));

        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        // With nothing refused and nothing waiting afterwards, every step above reached
        // headquarters.
        const OutboxSender::Outcome sent = store.sender->run(store.at(hqd.port()), 120000);
        QCOMPARE(sent.refused, 0);
        QCOMPARE(store.sender->counts().waiting, 0);
        QCOMPARE(comparableRows(rig.db.db(), kSales), comparableRows(db, kSales));
        QCOMPARE(comparableRows(rig.db.db(), kTickets), comparableRows(db, kTickets));

        const QString port = QString::number(hqd.port());
        const QxAdminRun same = qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--port"), port});
        QVERIFY2(same.status == 0, qPrintable(same.err));
        // Three sales on each side: a, b and the second sale from A00011; c was deleted.
        QVERIFY2(same.out.contains(QStringLiteral("門市 3 筆, 總部 3 筆, 差異 0 筆")), qPrintable(same.out));

        // By hand at headquarters: the partly cancelled sale gone, a sale the store never made, a ticket row lost.
        QVERIFY(rig.exec(QStringLiteral("DELETE FROM TK_I WHERE TKBatch = '%1' AND StoreID = 'S001'").arg(a.TKBatch)));
        QVERIFY(rig.exec(QStringLiteral("DELETE FROM TK_H WHERE TKBatch = '%1' AND StoreID = 'S001'").arg(a.TKBatch)));
        QVERIFY(rig.exec(QStringLiteral("INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, TKCount, StoreID) VALUES "
                                        "('209901-999', 'GA', 'A09001', 'A09002', 2, 'S001')")));
        QVERIFY(rig.exec(QStringLiteral("DELETE FROM TK_I WHERE TKNo = 'A00013' AND StoreID = 'S001'")));
        const QxAdminRun found = qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--port"), port});
        QCOMPARE(found.status, 0);
        QVERIFY2(found.out.contains(a.TKBatch + QStringLiteral("\t總部沒有\t")), qPrintable(found.out));
        QVERIFY2(found.out.contains(QStringLiteral("209901-999\t總部多出\t")), qPrintable(found.out));
        QVERIFY2(found.out.contains(b.TKBatch + QStringLiteral("\t不同(票號)\t")), qPrintable(found.out));
        QVERIFY2(found.out.contains(QStringLiteral("差異 3 筆")), qPrintable(found.out));

        // The two plain runs that follow check that the repair really reached headquarters, not
        // only that it reported nothing refused or waiting.
        const QxAdminRun repaired =
            qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--repair"), QStringLiteral("--port"), port});
        QVERIFY2(repaired.status == 0, qPrintable(repaired.err));
        QVERIFY2(repaired.out.contains(QStringLiteral("總部拒收 0 筆, 待傳 0 筆")), qPrintable(repaired.out));
        const QxAdminRun after = qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--port"), port});
        QVERIFY2(after.out.contains(QStringLiteral("差異 0 筆")), qPrintable(after.out + hqd.log()));
        QCOMPARE(comparableRows(rig.db.db(), kSales), comparableRows(db, kSales));
        QCOMPARE(comparableRows(rig.db.db(), kTickets), comparableRows(db, kTickets));
    }

    // A store's disk lost: the backup made before the last sales is restored, the reconciliation lists those sales as
    // only headquarters holding them, and takes them back into the store as headquarters holds them.
    void restoreThenTakeBack()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        StoreOutbox store(QStringLiteral("DAT/QX.db"));
        QVERIFY(store.ready);
        // Unlike the first test, no TKSeqLens row is written here.
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        QVERIFY(store.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('StoreID', 'S001'), "
                                          "('TKZHQIP', '127.0.0.1')")));
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        const QString port = QString::number(hqd.port());
        QVERIFY(store.sell(QStringLiteral("A00001"), 4).RNo > 0);
        // The backup taken next therefore holds exactly this one sale, which the count after the
        // restore relies on.
        QCOMPARE(store.sender->run(store.at(hqd.port()), 60000).delivered, 1);
        const QxAdminRun backup = qxadmin({QStringLiteral("backup")});
        QVERIFY2(backup.status == 0, qPrintable(backup.err));

        // After the backup: a sale, and one partly cancelled.
        QVERIFY(store.sell(QStringLiteral("A00101"), 3).RNo > 0);
        const TKHRecord cut = store.sell(QStringLiteral("A00201"), 5);
        SaleToCancel cancel{QString::number(cut.RNo), cut.CSNO, cut.TKBatch, cut.TKNoB, cut.TKNoE, cut.TKPrice.text()};
        AppContext& ctx = store.home.ctx;
        // Cancels from A00203 with no end ticket given.
        const CancelCheck range = checkCancel(ctx, ctx.gConn, cancel, QStringLiteral("A00203"), QString(), 5);
        qint64 kept = 0;
        QCOMPARE(cancelTickets(ctx, ctx.gConn, cancel, range, &kept).outcome, CancelCheck::Accepted);
        // Three deliveries: the two sales made after the backup and the cancellation.
        QCOMPARE(store.sender->run(store.at(hqd.port()), 60000).delivered, 3);
        // The store's rows as they stand before the loss; after the pull they must come back
        // exactly so.
        const QStringList sales = comparableRows(ctx.gConn, kSales);
        const QStringList tickets = comparableRows(ctx.gConn, kTickets);

        // Exactly one backup generation exists, and its directory is what restore is given.
        const QStringList generations =
            QDir(store.home.file(QStringLiteral("BAK"))).entryList({QStringLiteral("qm305-*")}, QDir::Dirs, QDir::Name);
        QCOMPARE(generations.size(), 1);
        const QxAdminRun restored =
            qxadmin({QStringLiteral("restore"), store.home.file(QStringLiteral("BAK/") + generations[0])});
        QVERIFY2(restored.status == 0, qPrintable(restored.err));
        QCOMPARE(comparableRows(ctx.gConn, kSales).size(), 1);

        const QxAdminRun lost = qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--port"), port});
        // Only the sale delivered before the backup is left in the store, so the two later sales
        // show up as headquarters holding extra.
        QVERIFY2(lost.out.contains(QStringLiteral("門市 1 筆, 總部 3 筆, 差異 2 筆")), qPrintable(lost.out));
        QCOMPARE(lost.out.count(QStringLiteral("\t總部多出\t")), 2);
        // With --repair too: what was taken back is not deleted at headquarters.
        const QxAdminRun pulled = qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--pull"), QStringLiteral("--repair"),
                                           QStringLiteral("--port"), port});
        QVERIFY2(pulled.out.contains(QStringLiteral("已從總部取回 2 筆")), qPrintable(pulled.out + pulled.err));
        // Headquarters still holds all three sales, so --repair deleted nothing that --pull took
        // back.
        QCOMPARE(rig.sales(), 3);
        QCOMPARE(comparableRows(ctx.gConn, kSales), sales);
        QCOMPARE(comparableRows(ctx.gConn, kTickets), tickets);
        const QxAdminRun after = qxadmin({QStringLiteral("hq-reconcile"), QStringLiteral("--port"), port});
        QVERIFY2(after.out.contains(QStringLiteral("差異 0 筆")), qPrintable(after.out));
        // The store goes on numbering after what it took back.
        const TKHRecord next = store.sell(QStringLiteral("A00301"), 1);
        QVERIFY(next.RNo > 0);
        // If numbering went on from the restored backup, the next sale would reuse a batch number
        // that was taken back.
        QVERIFY(next.TKBatch > cut.TKBatch);
    }
};

QX_TEST_MAIN(TestHqdReconcile)
#include "tst_hqdreconcile.moc"
