/*
 * Tests for opening the headquarters PostgreSQL database. They cover the connection text built
 * from server, password and port, the stored port setting and its range checks, and the data
 * source reported for a connection. They also cover a real opening against a test server, and
 * refusals that must leave the connection closed and keep the password out of the error file.
 * Tests that need a live server skip when none is available.
 */
#include "db/dialect.h"
#include "values/big5.h"
#include "frame/hqsecrets.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/hqdatabase.h"
#include "db/sqlexec.h"
#include "hqtestdb.h"
#include "testhome.h"
#include "testmain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

namespace {

// Reads the error file named by the context as Big5 text. A missing or unreadable file yields an
// empty string, so a "does not contain" check still passes on it.
QString errFile(const TestHome& home)
{
    QFile f(home.ctx.gErrFile);
    return f.open(QIODevice::ReadOnly) ? big5::decode(f.readAll()) : QString();
}

// A loopback port on which nothing listens.
int closedPort()
{
    QTcpServer probe;
    // The probe takes a free loopback port and closes it when it is destroyed on return, so the
    // port it reports should have no listener. If listening fails, port 1 is used instead.
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 1;
}

}  // namespace

class TestHqDatabase : public QObject {
    Q_OBJECT
private slots:
    void connectionText()
    {
        // With no port argument the text carries 5432. The database ZHQ and user QXSA are fixed
        // parts of every headquarters text.
        QCOMPARE(hqDatabaseCntStr(QStringLiteral("hq1"), QStringLiteral("1234")),
                 QStringLiteral("DRIVER={PostgreSQL Unicode};DATABASE=ZHQ;SERVER=hq1;PORT=5432;UID=QXSA;PWD=1234;"));
        const QString other = hqDatabaseCntStr(QStringLiteral("10.1.2.3"), QStringLiteral("pw"), 6543);
        QCOMPARE(other, QStringLiteral("DRIVER={PostgreSQL Unicode};DATABASE=ZHQ;SERVER=10.1.2.3;PORT=6543;UID=QXSA;PWD=pw;"));
        // The built text must be recognised by dbKindKey as a PostgreSQL kind, so the dialect
        // chosen for it is PG_SQL.
        QCOMPARE(dialectOfKind(dbKindKey(other)).dbType, QStringLiteral("PG_SQL"));
    }

    void portSetting_data()
    {
        QTest::addColumn<QString>("stored");  // as the settings file holds it; null: no entry
        QTest::addColumn<int>("port");
        // Every unusable stored value falls back to 5432: no entry, text that is not a number, 0,
        // and 70000, which is above the largest port 65535. Blanks around a number are ignored, so
        // " 7000 " gives 7000.
        QTest::newRow("unset") << QString() << 5432;
        QTest::newRow("set") << "6543" << 6543;
        QTest::newRow("blanks around") << " 7000 " << 7000;
        QTest::newRow("not a number") << "abc" << 5432;
        QTest::newRow("zero") << "0" << 5432;
        QTest::newRow("too large") << "70000" << 5432;
    }
    void portSetting()
    {
        QFETCH(QString, stored);
        QFETCH(int, port);
        // The setting is written only after this TestHome exists, so the settings it reads belong
        // to this row alone.
        TestHome home;
        if (!stored.isNull())
            QVERIFY(settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("HQ"), QStringLiteral("DBPORT"), stored));
        QCOMPARE(hqsecrets::databasePort(), port);
        // A refused number leaves the setting as it was.
        QVERIFY(!hqsecrets::setDatabasePort(0));
        QVERIFY(!hqsecrets::setDatabasePort(65536));
        QCOMPARE(hqsecrets::databasePort(), port);
    }

    void dataSource_data()
    {
        QTest::addColumn<QString>("cntStr");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SQLite file") << "Provider=SQLite3;Data Source=/data/QX.db"
                                     << "QSQLITE"
                                     << "/data/QX.db"
                                     << "/data/QX.db";
        QTest::newRow("PostgreSQL server") << "Provider=PostgreSQL;Server=db1;Database=QX;User ID=u;Password=secret;"
                                           << "QPSQL"
                                           << "QX"
                                           << "db1";
        // For the headquarters text the database name is ZHQ, but the data source reported is the
        // server, hq1.
        QTest::newRow("headquarters text") << hqDatabaseCntStr(QStringLiteral("hq1"), QStringLiteral("secret")) << "QPSQL"
                                           << "ZHQ"
                                           << "hq1";
        QTest::newRow("no text: the database") << ""
                                               << "QSQLITE"
                                               << "/data/QX.db"
                                               << "/data/QX.db";
        // For ODBC the database name holds the whole driver text, password included, so with no
        // connection text the expected source is empty rather than that text.
        QTest::newRow("no text, ODBC: never the driver's text") << ""
                                                                << "QODBC"
                                                                << "DRIVER={X};PWD=secret;"
                                                                << "";
    }
    void dataSource()
    {
        QFETCH(QString, cntStr);
        QFETCH(QString, driver);
        QFETCH(QString, databaseName);
        QFETCH(QString, expected);
        // A fresh UUID name keeps each row's connection apart from other registered ones. The
        // inner block destroys conn before removeDatabase, because Qt warns when a connection that
        // is still referenced is removed.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase conn = QSqlDatabase::addDatabase(driver, name);
            conn.setDatabaseName(databaseName);
            QCOMPARE(connectionDataSource(cntStr, conn), expected);
        }
        QSqlDatabase::removeDatabase(name);
    }

    void opensTheHeadquartersDatabase()
    {
        QX_SKIP_WITHOUT_PG();
        HqTestDb hq;
        QVERIFY2(hq.available(), HqTestDb::kUnavailable);
        Failure failure;
        // A marker row is written into the test server. Reading it back through the opened
        // connection shows that the connection reached this same database.
        QVERIFY(sqlexec::exec(hq.db(), QStringLiteral("Insert Into xxPARAM (ParamID, ParamValue) Values ('HQMark', 'zhq')"),
                              failure));
        TestHome home;
        QVERIFY(home.openSqliteMain());
        QVERIFY(HqTestDb::configure());

        // On success gConn becomes the headquarters connection: database ZHQ, user QXSA, and the
        // PostgreSQL dialect with lastval() for new row numbers.
        QVERIFY(OpenHQDatabase(home.ctx, QStringLiteral("127.0.0.1")));
        QCOMPARE(home.ctx.gConn.databaseName(), QStringLiteral("ZHQ"));
        QCOMPARE(home.ctx.gConn.userName(), QStringLiteral("QXSA"));
        QCOMPARE(dialectOf(home.ctx.gConn).dbType, QStringLiteral("PG_SQL"));
        QCOMPARE(dialectOf(home.ctx.gConn).identitySql, QStringLiteral(" SELECT lastval() AS NewRNo "));
        QSqlQuery mark;
        QVERIFY(sqlexec::run(home.ctx.gConn, QStringLiteral("Select ParamValue From xxPARAM Where ParamID = 'HQMark'"), mark,
                             failure));
        QVERIFY(mark.next());
        QCOMPARE(mark.value(0).toString(), QStringLiteral("zhq"));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("needsServer");
        QTest::addColumn<QString>("password");  // null: none stored
        QTest::addColumn<bool>("serverPort");   // else a port where nothing listens
        QTest::addColumn<bool>("tried");        // the refused opening is in the error file
        // Only the wrong-password row needs a real server. Without a stored password nothing is
        // tried, so the error file holds no connection text.
        QTest::newRow("no password") << false << QString() << false << false;
        QTest::newRow("nothing listens") << false << "Secret99" << false << true;
        QTest::newRow("wrong password") << true << "Secret99" << true << true;
    }
    void refusals()
    {
        QFETCH(bool, needsServer);
        QFETCH(QString, password);
        QFETCH(bool, serverPort);
        QFETCH(bool, tried);
        if (needsServer)
            QX_SKIP_WITHOUT_PG();
        TestHome home;
        QVERIFY(home.openSqliteMain());
        if (!password.isNull())
            QVERIFY(hqsecrets::setDatabasePassword(password));
        // When serverPort is true the port points at the live server, which then refuses the wrong
        // password. Otherwise a port with no listener makes the opening fail before any login.
        QVERIFY(hqsecrets::setDatabasePort(serverPort ? pgserver::port() : closedPort()));

        QVERIFY(!OpenHQDatabase(home.ctx, QStringLiteral("127.0.0.1")));
        QVERIFY(!home.ctx.gConn.isOpen());
        const QString err = errFile(home);
        // Each failed attempt logs its connection text up to the server, so this text appears
        // exactly when an opening was tried.
        QCOMPARE(err.contains(QStringLiteral("(ConnectADO:DRIVER={PostgreSQL Unicode};DATABASE=ZHQ;SERVER=127.0.0.1;")), tried);
        // The password never appears in the error file, even though the connection text carries it
        // as PWD.
        QVERIFY(!err.contains(QStringLiteral("Secret99")));
    }
};

QX_TEST_MAIN(TestHqDatabase)
#include "tst_hqdatabase.moc"
