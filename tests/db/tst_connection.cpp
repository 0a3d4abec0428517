/*
 * Tests basADODB_InitGCNT, which reads the application id, the connection string and the encrypted
 * password from the settings store, appends the password and opens the main database. On refusal
 * it fills a MainDbRefusal with the text to show and whether the network is down. The cases cover
 * a missing string, opening SQLite, how the password is appended for each provider, and that no
 * piece of the password reaches the shown text, the error record or the log. Further cases cover
 * reading an appended password back whole, unusable or locked files, and PostgreSQL's statement
 * time-out and ODBC-style string.
 */
#include "db/dialect.h"
#include "frame/scramble.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "db/connstring.h"
#include "db/sqlexec.h"
#include "testfiles.h"
#include "testhome.h"
#include "testmain.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

// Writes the three settings a start reads: the id under SYS/QX/APID, and under MZ_QRW keyed by
// that id the connection string and the password, encrypted with MZ_QRW as the key.
void storeConnection(const QString& apid, const QString& cntStr, const QString& password)
{
    QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"), apid));
    QVERIFY(settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), apid, cntStr));
    QVERIFY(
        settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("DBPWD"), apid, Encrypt(password, QStringLiteral("MZ_QRW"))));
}

// Enough ticket items that the file spans many pages.
void fillTicketItems(AppContext& ctx, int count)
{
    // A single transaction for all rows keeps thousands of SQLite inserts quick. Each row has a
    // zero-padded number such as 00000042 and a 100-character remark, so the file grows quickly.
    TransactionGuard tx(ctx.gConn);
    Failure f;
    QVERIFY(tx.begin(f));
    for (int i = 0; i < count; ++i)
        QVERIFY2(sqlexec::exec(ctx.gConn,
                               QStringLiteral("INSERT INTO TK_I (TKBatch, TKNo, TKRemark) VALUES ('B1', '%1', '%2')")
                                   .arg(i, 8, 10, QLatin1Char('0'))
                                   .arg(QString(100, QLatin1Char('r'))),
                               f),
                 qPrintable(f.description));
    QVERIFY2(tx.commit(f), qPrintable(f.description));
}

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    // With nothing stored, the refusal is the no-string message and is not a network case.
    void noConnectionString()
    {
        TestHome home;
        MainDbRefusal refusal;
        QVERIFY(!basADODB_InitGCNT(home.ctx, refusal));
        QCOMPARE(refusal.text, QStringLiteral("未設定連線字串!\r\n請系統管理人員檢查主選單系統設定"));
        QVERIFY(!refusal.networkDown);
    }

    void opensSqliteFromTheSettingsStore()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        closeConnection(home.ctx.gConn);
        storeConnection(QStringLiteral("ZJ"), home.sqliteCntStr(QStringLiteral("QX.db")), QStringLiteral("pw"));
        MainDbRefusal refusal;
        QVERIFY(basADODB_InitGCNT(home.ctx, refusal));
        QCOMPARE(home.ctx.gAPID, QStringLiteral("ZJ"));
        QCOMPARE(home.ctx.gDBPwd, QStringLiteral("pw"));
        QCOMPARE(dialectOf(home.ctx.gConn).dbType, QStringLiteral("SQLITE"));
        QVERIFY(home.ctx.gConn.isOpen());
        QVERIFY(refusal.text.isEmpty());
    }

    // The password is appended as Password=...; with a trailing semicolon, even when empty. A
    // string that already has PASSWORD in upper case is left alone, and a Jet string gets Jet
    // OLEDB:Database Password instead.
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
        MainDbRefusal refusal;
        QVERIFY(!basADODB_InitGCNT(home.ctx, refusal));  // nothing listens on port 1; no Jet here
        // gCntStr holds the string as built, whether or not the connection succeeds.
        QCOMPARE(home.ctx.gCntStr, expected);
    }

    // Passwords with separators, braces, quotes and blanks check that the mask covers the whole
    // value. The unclosed-brace rows and the row whose stored string already holds a password
    // cover strings whose own syntax could push part of the password outside the masked value.
    void refusedConnectionNeverShowsThePassword_data()
    {
        QTest::addColumn<QString>("cntStr");
        QTest::addColumn<QString>("password");
        const QString missing = QStringLiteral("Provider=SQLite3;Data Source=/nonexistent/QX.db");
        const QString closedPort = QStringLiteral("Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=x;User ID=u");
        QTest::newRow("missing sqlite file") << missing << "Secret99";
        QTest::newRow("closed port") << closedPort << "Secret99";
        QTest::newRow("malformed") << "garbage;;==;{"
                                   << "Secret99";
        QTest::newRow("unknown provider") << "Provider=Nothing.Here;Data Source=x"
                                          << "Secret99";
        QTest::newRow("semicolon") << missing << "S3cret;Pw9x";
        QTest::newRow("semicolon, postgres") << closedPort << "S3cret;Pw9x";
        QTest::newRow("closing brace") << missing << "Ab}Zq7;Xw4";
        QTest::newRow("doubled braces") << closedPort << "Uu6}}Vv7";
        QTest::newRow("equals and quotes") << closedPort << "Qq'\"Ww5=Ee6";
        QTest::newRow("opening brace") << missing << "{Rr4;Tt5";
        QTest::newRow("blanks around") << missing << " Kk8 Jj9 ";
        // An unclosed brace in the stored string swallows everything after it into its value.
        QTest::newRow("unclosed brace") << "Provider=SQLite3;Data Source={/nonexistent/QX.db"
                                        << "S3cret;Pw9x";
        QTest::newRow("unclosed brace, postgres") << "Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database={x"
                                                  << "Ab}Zq7;Xw4";
        QTest::newRow("stored password with semicolon") << missing + QStringLiteral(";Password=Hh3;Gg4;") << "Hh3;Gg4";
    }
    void refusedConnectionNeverShowsThePassword()
    {
        QFETCH(QString, cntStr);
        QFETCH(QString, password);
        TestHome home;
        storeConnection(QStringLiteral("ZJ"), cntStr, password);
        MainDbRefusal refusal;
        QVERIFY(!basADODB_InitGCNT(home.ctx, refusal));
        const QString shown = refusal.text;
        // The expected text follows the real network state of the machine running the test instead
        // of a faked one.
        QCOMPARE(refusal.networkDown, !IsNetworkAlive());
        if (refusal.networkDown) {
            QCOMPARE(shown, QStringLiteral("連線失敗!\r\n[原因]網路已斷線, 請檢查集線器/路由器!!"));
        } else {
            QVERIFY(shown.startsWith(QStringLiteral("連線失敗!\r\n")));
            // With the network up, the shown string ends with the masked password.
            QVERIFY2(shown.endsWith(QStringLiteral("Password=***;\r\n")), qPrintable(shown));
        }
        const QString err = readBig5(home.ctx.gErrFile);
        QVERIFY(err.contains(QStringLiteral("(ConnectADO:")));
        // No piece of the password either: a mask that stops at a ";" or "}" leaks the rest.
        static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]"));
        const QString log = readBig5(home.ctx.gLogFile);
        // Splitting on every non-alphanumeric character, for example S3cret;Pw9x into S3cret and
        // Pw9x, checks each piece separately.
        for (const QString& piece : password.split(separators, Qt::SkipEmptyParts)) {
            QVERIFY2(!err.contains(piece), qPrintable(err));
            QVERIFY2(!shown.contains(piece), qPrintable(shown));
            QVERIFY2(!log.contains(piece), qPrintable(log));
        }
    }

    // The appended password reads back whole, so the connection gets it as it was stored.
    void appendedPasswordReadsBack_data()
    {
        QTest::addColumn<QString>("password");
        // Each password serves as both the row name and the value.
        for (const char* password : {"plain9", "S3cret;Pw9x", "Ab}Zq7;Xw4", "Uu6}}Vv7", "Qq'\"Ww5=Ee6", "{Rr4;Tt5", " Kk8 "})
            QTest::newRow(password) << QString::fromLatin1(password);
    }
    void appendedPasswordReadsBack()
    {
        QFETCH(QString, password);
        TestHome home;
        QVERIFY(home.openSqliteMain());
        closeConnection(home.ctx.gConn);
        storeConnection(QStringLiteral("ZJ"), home.sqliteCntStr(QStringLiteral("QX.db")), password);
        MainDbRefusal refusal;
        QVERIFY(basADODB_InitGCNT(home.ctx, refusal));
        // Getting back, for example, {Rr4;Tt5 unchanged shows that appending and parsing agree on
        // quoting.
        QCOMPARE(connstring::value(home.ctx.gCntStr, QStringLiteral("Password")), password);
        // The data source must also survive intact after the password is appended.
        QCOMPARE(connstring::value(home.ctx.gCntStr, QStringLiteral("Data Source")), home.file(QStringLiteral("QX.db")));
    }

    // A file that opens but cannot serve as the main database is a refused connection:
    // the program stops at start instead of running on nothing.
    void unusableMainDatabase_data()
    {
        // A zero-byte file opens as an empty database, so the failure comes from the first query
        // on the missing table. SQLite rejects a text file as not a database, and a file cut in
        // half reports a malformed image.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("reason");  // in the error record
        QTest::newRow("zero bytes") << "empty"
                                    << "no such table: xxPARAM";
        QTest::newRow("text file") << "text"
                                   << "file is not a database";
        QTest::newRow("cut in half") << "half"
                                     << "malformed";
    }
    void unusableMainDatabase()
    {
        QFETCH(QString, form);
        QFETCH(QString, reason);
        TestHome home;
        const QString path = home.file(QStringLiteral("QX.db"));
        if (form == QStringLiteral("half")) {
            QVERIFY(home.openSqliteMain());
            // 2000 rows make the file larger than 64 KiB, checked below, so halving it cuts
            // through data pages.
            fillTicketItems(home.ctx, 2000);
            closeConnection(home.ctx.gConn);
        }
        QFile file(path);
        if (form == QStringLiteral("half")) {
            QVERIFY(file.size() > 65536);
            QVERIFY(file.resize(file.size() / 2));
        } else {
            // Opening WriteOnly truncates the file, so the empty form is zero bytes.
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (form == QStringLiteral("text"))
                file.write("[PARAM]\nStoreID=S001\n");
            file.close();
        }
        storeConnection(QStringLiteral("ZJ"), home.sqliteCntStr(QStringLiteral("QX.db")), QStringLiteral("pw"));
        MainDbRefusal refusal;
        QVERIFY(!basADODB_InitGCNT(home.ctx, refusal));
        QVERIFY(!home.ctx.gConn.isOpen());
        // When the network is down, the text names the network instead of the string, so only the
        // up case is checked.
        if (!refusal.networkDown)
            QVERIFY(refusal.text.startsWith(QStringLiteral("連線失敗!\r\nProvider=SQLite3;")));
        const QString err = readBig5(home.ctx.gErrFile);
        // Exactly one error record is written per refused start.
        QCOMPARE(err.count(QStringLiteral("**記錄時間")), 1);
        QVERIFY(err.contains(QStringLiteral("(ConnectADO:Provider=SQLite3;")));
        QVERIFY2(err.contains(reason), qPrintable(err));
    }

    // Another program holding the file locked ends the start at the first read, after one
    // wait for the lock (the command time-out, kept short here), with words the clerk can act on.
    void lockedMainDatabase()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        const QString cntStr = home.sqliteCntStr(QStringLiteral("QX.db"));
        storeConnection(QStringLiteral("ZJ"), cntStr, QStringLiteral("pw"));
        // A second connection to the same file; the main connection is then closed, so only this
        // one holds the file.
        ScopedConnection holder;
        QVERIFY(ConnectADO(home.ctx, cntStr, holder.db));
        closeConnection(home.ctx.gConn);
        Failure f;
        // EXCLUSIVE locking mode keeps SQLite's lock after each statement, and the exclusive
        // transaction with a write holds a lock that blocks other readers.
        QVERIFY(sqlexec::exec(holder.db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), f));
        QVERIFY2(sqlexec::exec(holder.db, QStringLiteral("BEGIN EXCLUSIVE"), f), qPrintable(f.description));
        QVERIFY2(sqlexec::exec(holder.db, QStringLiteral("UPDATE xxPARAM SET ParamValue = ParamValue"), f),
                 qPrintable(f.description));

        MainDbRefusal refusal;
        // Passes 1 as the command time-out, so the start waits only briefly for the lock before
        // refusing.
        QVERIFY(!basADODB_InitGCNT(home.ctx, refusal, {}, QStringLiteral("1")));
        QVERIFY(!home.ctx.gConn.isOpen());
        QCOMPARE(refusal.text, QStringLiteral("連線失敗!\r\n[原因]資料庫正由其他程式使用中,請稍後再試"));
        const QString err = readBig5(home.ctx.gErrFile);
        QVERIFY(err.contains(QStringLiteral("(ConnectADO:Provider=SQLite3;")));
        QVERIFY2(err.contains(QStringLiteral("database is locked")), qPrintable(err));

        // Released, the same start goes through.
        closeConnection(holder.db);
        // Reuses the same refusal object; only success is checked here.
        QVERIFY(basADODB_InitGCNT(home.ctx, refusal, {}, QStringLiteral("1")));
    }

    // The command time-out reaches the server as a statement time-out.
    void commandTimeoutOnPostgres()
    {
        // A command time-out of 7 shows up as PostgreSQL's statement_timeout of 7s, read back with
        // SHOW.
        PgTestDb pg;
        QX_REQUIRE_PG(pg);
        TestHome home;
        QVERIFY(pg.openMain(home.ctx));
        closeConnection(home.ctx.gConn);
        storeConnection(QStringLiteral("ZJ"), pg.cntStr(), QString());
        MainDbRefusal refusal;
        QVERIFY(basADODB_InitGCNT(home.ctx, refusal, {}, QStringLiteral("7")));
        QSqlQuery q;
        Failure f;
        QVERIFY2(sqlexec::run(home.ctx.gConn, QStringLiteral("SHOW statement_timeout"), q, f), qPrintable(f.description));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("7s"));
    }

    // An ODBC-style string for PostgreSQL must be recognised as PG_SQL, whose current-time
    // expression is now().
    void headquartersFormOpensOnPostgres()
    {
        PgTestDb pg;
        QX_REQUIRE_PG(pg);
        TestHome home;
        QVERIFY(ConnectADO(home.ctx, pg.odbcStyleCntStr(), home.ctx.gConn));
        QCOMPARE(dialectOf(home.ctx.gConn).dbType, QStringLiteral("PG_SQL"));
        QCOMPARE(dialectOf(home.ctx.gConn).nowSql, QStringLiteral("now()"));
    }
};

QX_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
