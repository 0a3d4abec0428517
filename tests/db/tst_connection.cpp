#include "frame/scramble.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "testfiles.h"
#include "testhome.h"
#include "testmain.h"

#include <QTest>

namespace {

void storeConnection(const QString& apid, const QString& cntStr, const QString& password)
{
    QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"), apid));
    QVERIFY(settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), apid, cntStr));
    QVERIFY(
        settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("DBPWD"), apid, Encrypt(password, QStringLiteral("MZ_QRW"))));
}

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void noConnectionString()
    {
        TestHome home;
        QVERIFY(!basADODB_InitGCNT(home.ctx));
        QCOMPARE(home.ui.boxes.size(), 1);
        QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Critical);
        QCOMPARE(home.ui.boxes[0].text, QStringLiteral("未設定連線字串!\r\n請系統管理人員檢查主選單系統設定"));
    }

    void opensSqliteFromTheSettingsStore()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        closeConnection(home.ctx.gConn);
        storeConnection(QStringLiteral("ZJ"), home.sqliteCntStr(QStringLiteral("QX.db")), QStringLiteral("pw"));
        QVERIFY(basADODB_InitGCNT(home.ctx));
        QCOMPARE(home.ctx.gAPID, QStringLiteral("ZJ"));
        QCOMPARE(home.ctx.gDBPwd, QStringLiteral("pw"));
        QCOMPARE(home.ctx.dialect.dbType, QStringLiteral("SQLITE"));
        QVERIFY(home.ctx.gConn.isOpen());
        QCOMPARE(home.ui.boxes.size(), 0);
    }

    void passwordAppended_data()
    {
        QTest::addColumn<QString>("cntStr");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=x"
                               << "pw"
                               << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=x;Password=pw;";
        QTest::newRow("empty password") << "Provider=PostgreSQL;Server=127.0.0.1;Port=1"
                                        << ""
                                        << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;Password=;";
        QTest::newRow("upper PASSWORD kept") << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;PASSWORD=x"
                                             << "pw"
                                             << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;PASSWORD=x";
        QTest::newRow("jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/a.mdb"
                             << "pw"
                             << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/a.mdb;Jet OLEDB:Database Password=pw;";
    }
    void passwordAppended()
    {
        QFETCH(QString, cntStr);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        TestHome home;
        storeConnection(QStringLiteral("ZJ"), cntStr, password);
        QVERIFY(!basADODB_InitGCNT(home.ctx));  // nothing listens on port 1; no Jet here
        QCOMPARE(home.ctx.gCntStr, expected);
    }

    void refusedConnectionNeverShowsThePassword_data()
    {
        QTest::addColumn<QString>("cntStr");
        QTest::newRow("missing sqlite file") << "Provider=SQLite3;Data Source=/nonexistent/QX.db";
        QTest::newRow("closed port") << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=x;User ID=u";
        QTest::newRow("malformed") << "garbage;;==;{";
        QTest::newRow("unknown provider") << "Provider=Nothing.Here;Data Source=x";
    }
    void refusedConnectionNeverShowsThePassword()
    {
        QFETCH(QString, cntStr);
        TestHome home;
        storeConnection(QStringLiteral("ZJ"), cntStr, QStringLiteral("Secret99"));
        QVERIFY(!basADODB_InitGCNT(home.ctx));
        QString shown;
        if (IsNetworkAlive()) {
            QCOMPARE(home.ui.boxes.size(), 1);
            QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Critical);
            shown = home.ui.boxes[0].text;
            QVERIFY(shown.startsWith(QStringLiteral("連線失敗!\r\n")));
            QVERIFY(shown.endsWith(QStringLiteral("Password=***;\r\n")));
        } else {
            QCOMPARE(home.ui.sures.size(), 1);
            shown = home.ui.sures[0].text;
            QCOMPARE(shown, QStringLiteral("連線失敗!\r\n[原因]網路已斷線, 請檢查集線器/路由器!!"));
        }
        const QString err = readBig5(home.ctx.gErrFile);
        QVERIFY(err.contains(QStringLiteral("(ConnectADO:")));
        QVERIFY(!err.contains(QStringLiteral("Secret99")));
        QVERIFY(!shown.contains(QStringLiteral("Secret99")));
    }

    void headquartersFormOpensOnPostgres()
    {
        PgTestDb pg;
        if (!pg.available())
            QSKIP("no PostgreSQL server for this run");
        TestHome home;
        QVERIFY(ConnectADO(home.ctx, pg.odbcStyleCntStr(), home.ctx.gConn));
        basADODB_SetDBType(home.ctx, home.ctx.gConn);
        QCOMPARE(home.ctx.dialect.dbType, QStringLiteral("PG_SQL"));
        QCOMPARE(home.ctx.dialect.nowSql, QStringLiteral("now()"));
    }
};

QX_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
