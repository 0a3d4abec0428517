// The whole road of an announcement: the program's link and announcements, as the main screen
// uses them, against the real qxhqd over the test server's ZHQ.
#include "frame/hqsecrets.h"
#include "hqdprocess.h"
#include "hqlink/hqlink.h"
#include "hqlink/tksync.h"
#include "testhome.h"
#include "testmain.h"
#include "toldlog.h"

#include <QSslSocket>
#include <QTest>

namespace {

const QString kLocal = QStringLiteral("127.0.0.1");

// A store installation (its own SQLite database, store S001) whose link speaks to `hqd`.
struct Store {
    explicit Store(HqdProcess& hqd)
    {
        home.ctx.gStoreID = QStringLiteral("S001");
        home.ctx.gUserID = QStringLiteral("clerk");
        opened = home.openSqliteMain() && hqsecrets::setAccessCode(HqdRig::kCode);
        link.ServicePort = QString::number(hqd.port());
    }
    // The messages, replies and refusals told, in order.
    QStringList shown() const
    {
        QStringList texts;
        for (const LinkNotice& n : told.notices)
            if (n.kind == LinkNotice::Kind::Message || n.kind == LinkNotice::Kind::Reply || n.kind == LinkNotice::Kind::Refusal)
                texts << n.text;
        return texts;
    }
    TestHome home;
    QSslSocket socket;
    HqLink link{home.ctx, socket};
    ToldLog told{link};
    bool opened = false;
};

}  // namespace

class TestHqdChain : public QObject {
    Q_OBJECT
private slots:
    // A sale announced appears in ZHQ as its TK_H row and its TK_I rows; the clerk sees what
    // headquarters answered. Its deletion removes both.
    void announceAndDelete()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        Store store(hqd);
        QVERIFY(store.opened);

        // The screen sends the dates as it shows them: here in the ROC style.
        TKHRecord sale = HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00098"), QStringLiteral("A00102"), 5);
        sale.TKCust = QStringLiteral("台北商行,總務部");
        AddTK2Host(store.link, kLocal, HqLink::kHeader, sale,
                   ShownDates{QStringLiteral("115/12/13"), QStringLiteral("116/12/31")});
        QCOMPARE(store.shown(), QStringList{QStringLiteral("總部已新增票券銷售記錄: 5張")});
        QCOMPARE(rig.count(
                     QStringLiteral("Select count(*) From TK_H Where TKBatch = '202612-001' and StoreID = 'S001' "
                                    "and TKDateS = '2026-12-13' and TKValidDate = '2027-12-31' and TKCust = '台北商行，總務部'")),
                 1);
        QCOMPARE(rig.count(QStringLiteral(
                     "Select count(*) From TK_I Where TKBatch = '202612-001' and TKNo Between 'A00098' and 'A00102'")),
                 5);

        QVERIFY(DeleteTK2Host(store.link, kLocal, HqLink::kHeader, QStringLiteral("S001"), QStringLiteral("202612-001")));
        QCOMPARE(store.shown().last(), QStringLiteral("總部已刪除票券銷售記錄: 5張"));
        QCOMPARE(rig.sales(), 0);
        QCOMPARE(rig.tickets(), 0);
    }

    // Headquarters refuses a sale whose tickets another store's sale holds: the clerk is shown
    // why, the failure is in the application log, and ZHQ keeps only the first sale.
    void refusalReachesTheClerk()
    {
        HqdRig rig;
        QX_REQUIRE_ZHQ(rig);
        HqdProcess hqd;
        QVERIFY2(hqd.running(), qPrintable(hqd.log()));
        QVERIFY(rig.exec(QStringLiteral("INSERT INTO TK_H (TKBatch, TKType, TKNoB, TKNoE, StoreID) VALUES ('202612-007', 'GA', "
                                        "'A00001', 'A00010', 'S002')")));
        QVERIFY(rig.exec(
            QStringLiteral("INSERT INTO TK_I (TKBatch, TKType, TKNo, StoreID) VALUES ('202612-007', 'GA', 'A00005', 'S002')")));
        Store store(hqd);
        QVERIFY(store.opened);
        const TKHRecord sale = HqdRig::sale(QStringLiteral("202612-001"), QStringLiteral("A00001"), QStringLiteral("A00010"), 10);
        AddTK2Host(store.link, kLocal, HqLink::kHeader, sale, HqdRig::shown(sale));
        QCOMPARE(store.shown(), QStringList{QStringLiteral("總部拒收: 此批票券已售出 (售出店別 S002, 批次號 202612-007)")});
        QCOMPARE(store.told.statusLine(), QStringLiteral("新增總公司票券銷售記錄失敗"));
        QCOMPARE(rig.sales(), 1);
        QCOMPARE(rig.tickets(), 1);
    }
};

QX_TEST_MAIN(TestHqdChain)
#include "tst_hqdchain.moc"
