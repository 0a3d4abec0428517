#include "db/connection.h"
#include "db/sqlexec.h"
#include "testhome.h"
#include "testmain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

struct Run {
    int status = -1;
    QString err;
    QString out;
};

Run qxadmin(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QXADMIN_BIN), args);
    Run r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

const QString kMain = QStringLiteral("DAT/QX.db");
const QString kMenu = QStringLiteral("DAT/QXMENU.db");
constexpr qint64 kTickets = 100000;

// The generation folder a backup's output names; empty when it names none.
QString generationOf(const Run& run)
{
    static const QRegularExpression made(QStringLiteral(" into (\\S+)\\n"));
    return made.match(run.out).captured(1);
}

// The rows of `sql` on an SQLite file of the installation, through a connection of its own.
QStringList rows(TestHome& home, const QString& file, const QString& sql)
{
    ScopedConnection c;
    QSqlQuery q;
    Failure failure;
    if (!ConnectADO(home.ctx, home.sqliteCntStr(file), c.db) || !sqlexec::run(c.db, sql, q, failure))
        return {QStringLiteral("<failed: ") + failure.description + QLatin1Char('>')};
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool execOn(TestHome& home, const QString& file, const QString& sql)
{
    ScopedConnection c;
    Failure failure;
    return ConnectADO(home.ctx, home.sqliteCntStr(file), c.db) && sqlexec::exec(c.db, sql, failure);
}

// What the main database holds of the one sale the writer makes: "nothing", "whole", or what is wrong.
QString saleIn(TestHome& home)
{
    const QStringList counts =
        rows(home, kMain, QStringLiteral("SELECT (SELECT count(*) FROM TK_H) || '/' || (SELECT count(*) FROM TK_I)"));
    if (counts == QStringList{QStringLiteral("0/0")})
        return QStringLiteral("nothing");
    if (counts == QStringList{QStringLiteral("1/") + QString::number(kTickets)})
        return QStringLiteral("whole");
    return QStringLiteral("broken: sales/tickets ") + counts.join(QLatin1Char(' '));
}

// Reads the writer's output until `line` comes (at most a minute).
bool waitForLine(QProcess& writer, const QByteArray& line)
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        while (writer.canReadLine())
            if (writer.readLine().trimmed().startsWith(line))
                return true;
        if (writer.state() == QProcess::NotRunning || !writer.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return false;
}

// Overwrites `length` bytes of `file` from `offset` with `fill`.
bool damage(const QString& file, qint64 offset, qint64 length, char fill)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(QByteArray(length, fill)) == length;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // Backups are taken while another process writes a 100,000-ticket sale in one transaction and
    // after its commit; each restores to a sound database holding the sale whole or not at all, and
    // the one taken after the commit holds it whole. The test's own connection stays open across
    // the restores, as a clerk's would.
    void backupWhileASaleIsWrittenRestoresItWholeOrNothing()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        QVERIFY(home.openSqliteMain(kMain));
        QVERIFY(execOn(home, kMain,
                       QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES "
                                      "('TKType', 'G500', 'gift', '')")));
        QVERIFY(execOn(home, kMain,
                       QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES "
                                      "('C1', 'G500', 'A000001', 'A100000', '2027-12-31')")));

        // A clerk's screen reading all along keeps the sale in the write-ahead log after its commit,
        // where a copy of the database file alone would miss it.
        qint64 seen = -1;
        Failure failure;
        QVERIFY(home.ctx.gConn.transaction());
        QVERIFY(sqlexec::countOf(home.ctx.gConn, QStringLiteral("SELECT count(*) FROM TK_I"), seen, failure));

        QProcess writer;
        writer.start(QStringLiteral(QX_SALEWRITER),
                     {home.sqliteCntStr(kMain), QStringLiteral("A000001"), QStringLiteral("A100000"), QStringLiteral("6")});
        QVERIFY2(waitForLine(writer, "writing"), "the writer never began its rows");
        QStringList generations;
        for (int i = 0; i < 10 && writer.state() == QProcess::Running; ++i) {
            const Run backup = qxadmin({QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("100")});
            QVERIFY2(backup.status == 0, qPrintable(backup.err));
            generations << generationOf(backup);
        }
        QVERIFY2(waitForLine(writer, "recorded"), "the writer did not record its sale");
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(saleIn(home), QStringLiteral("whole"));
        const Run after = qxadmin({QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("100")});
        QVERIFY2(after.status == 0, qPrintable(after.err));
        generations << generationOf(after);
        QVERIFY(home.ctx.gConn.commit());

        for (const QString& generation : std::as_const(generations)) {
            const Run restore = qxadmin({QStringLiteral("restore"), generation});
            QVERIFY2(restore.status == 0, qPrintable(restore.err));
            QVERIFY(restore.out.contains(QStringLiteral("restored ") + home.file(kMain)));
            QCOMPARE(rows(home, kMain, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            const QString sale = saleIn(home);
            QVERIFY2(sale == QStringLiteral("whole") || sale == QStringLiteral("nothing"), qPrintable(generation + u' ' + sale));
            // The connection that was open all along sees the restored database, not a mix.
            QVERIFY(sqlexec::countOf(home.ctx.gConn, QStringLiteral("SELECT count(*) FROM TK_I"), seen, failure));
            QCOMPARE(seen, sale == QStringLiteral("whole") ? kTickets : 0);
        }
        QCOMPARE(saleIn(home), QStringLiteral("whole"));
        qInfo("%lld backups taken while the sale was written", qint64(generations.size() - 1));
    }

    // A generation whose file is damaged or lacks a table the program needs is refused with one
    // line naming the file and the reason, and neither database of the installation changes.
    void restoreRefusesAnUnsoundGeneration_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("harm");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged pages") << QStringLiteral("QX.db") << QStringLiteral("pages") << QString();
        QTest::newRow("not a database") << QStringLiteral("QX.db") << QStringLiteral("header")
                                        << QStringLiteral("file is not a database");
        QTest::newRow("main without HQ_OUTBOX")
            << QStringLiteral("QX.db") << QStringLiteral("DROP TABLE HQ_OUTBOX") << QStringLiteral("lacks the table HQ_OUTBOX");
        QTest::newRow("menu without QX_UserHash") << QStringLiteral("QXMENU.db") << QStringLiteral("DROP TABLE QX_UserHash")
                                                  << QStringLiteral("lacks the table QX_UserHash");
        QTest::newRow("menu missing") << QStringLiteral("QXMENU.db") << QStringLiteral("remove")
                                      << QStringLiteral("no QXMENU.db in");
    }
    void restoreRefusesAnUnsoundGeneration()
    {
        QFETCH(QString, file);
        QFETCH(QString, harm);
        QFETCH(QString, reason);
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        const Run backup = qxadmin({QStringLiteral("backup")});
        QVERIFY2(backup.status == 0, qPrintable(backup.err));
        const QString generation = generationOf(backup);
        const QString copy = generation + QLatin1Char('/') + file;
        if (harm == QStringLiteral("pages"))
            QVERIFY(damage(copy, 4096, 4 * 4096, '\xa5'));
        else if (harm == QStringLiteral("header"))
            QVERIFY(damage(copy, 0, 100, 'x'));
        else if (harm == QStringLiteral("remove"))
            QVERIFY(QFile::remove(copy));
        else
            QVERIFY(execOn(home, QDir(home.path()).relativeFilePath(copy), harm));

        // Changes after the backup, which a refused restore must keep.
        QVERIFY(execOn(home, kMain, QStringLiteral("DELETE FROM TK_I")));
        QVERIFY(execOn(home, kMenu, QStringLiteral("INSERT INTO QX_User (UserID, GrpID) VALUES ('later', 'STORE')")));
        const QStringList mainBefore = rows(home, kMain, QStringLiteral("SELECT count(*) FROM TK_H"));
        const Run restore = qxadmin({QStringLiteral("restore"), generation});
        QCOMPARE(restore.status, 1);
        const QString said = restore.err.trimmed();
        QVERIFY2(!said.contains(u'\n') && said.contains(reason) && said.endsWith(QStringLiteral("nothing restored")),
                 qPrintable(said));
        QVERIFY2(said.contains(file), qPrintable(said));
        QCOMPARE(rows(home, kMain, QStringLiteral("SELECT count(*) FROM TK_I")), QStringList{QStringLiteral("0")});
        QCOMPARE(rows(home, kMain, QStringLiteral("SELECT count(*) FROM TK_H")), mainBefore);
        QCOMPARE(rows(home, kMenu, QStringLiteral("SELECT count(*) FROM QX_User WHERE UserID = 'later'")),
                 QStringList{QStringLiteral("1")});
    }

    // A backup stopped half-way leaves only a hidden folder: restore refuses it, another backup
    // meanwhile is refused, and once it is gone the next backup clears it away and does not count it
    // among the generations --keep keeps.
    void interruptedBackupNeverCountsAndKeepRemovesTheOldest()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        // Enough pages that the copy takes a while to stop inside.
        QVERIFY(execOn(home, kMain,
                       QStringLiteral("CREATE TABLE ballast AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                      "n WHERE i < 200000) SELECT i, randomblob(200) AS b FROM n")));
        const QString folder = home.file(QStringLiteral("BAK"));
        const Run first = qxadmin({QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("2")});
        QVERIFY2(first.status == 0, qPrintable(first.err));

        QProcess stopped;
        stopped.start(QStringLiteral(QXADMIN_BIN), {QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("2")});
        QVERIFY(stopped.waitForStarted());
        QString unfinished;
        const QDeadlineTimer deadline(30000);
        while (unfinished.isEmpty() && stopped.state() == QProcess::Running && !deadline.hasExpired()) {
            const QStringList hidden = QDir(folder).entryList({QStringLiteral(".*.partial")}, QDir::Dirs | QDir::Hidden);
            if (!hidden.isEmpty()) {
                ::kill(pid_t(stopped.processId()), SIGSTOP);
                unfinished = folder + QLatin1Char('/') + hidden.first();
            }
            QThread::usleep(100);
        }
        QVERIFY2(!unfinished.isEmpty(), "the backup ended before it could be stopped");

        const Run meanwhile = qxadmin({QStringLiteral("backup")});
        QCOMPARE(meanwhile.status, 1);
        QVERIFY2(meanwhile.err.contains(QStringLiteral("another backup")), qPrintable(meanwhile.err));
        ::kill(pid_t(stopped.processId()), SIGKILL);
        QVERIFY(stopped.waitForFinished(30000));
        const Run refused = qxadmin({QStringLiteral("restore"), unfinished});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("never completed")), qPrintable(refused.err));
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(generationOf(first)).fileName()});

        QStringList made{QFileInfo(generationOf(first)).fileName()};
        for (int i = 0; i < 3; ++i) {
            const Run backup = qxadmin({QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("2")});
            QVERIFY2(backup.status == 0, qPrintable(backup.err));
            made << QFileInfo(generationOf(backup)).fileName();
            QVERIFY(!QFileInfo::exists(unfinished));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), made.mid(2));
        const Run restore = qxadmin({QStringLiteral("restore"), folder + QLatin1Char('/') + made.last()});
        QVERIFY2(restore.status == 0, qPrintable(restore.err));
    }

    // A generation is no more open than the installation it copies: the folders get the
    // permissions of DAT/, each copy those of its database.
    void generationHasThePermissionsOfTheInstallation()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        const auto perms = [&](const QString& path) { return QFileInfo(path).permissions(); };
        const QFileDevice::Permissions folder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup;
        const QFileDevice::Permissions data =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(home.file(QStringLiteral("DAT")), folder));
        QVERIFY(QFile::setPermissions(home.file(kMain), data));
        QVERIFY(QFile::setPermissions(home.file(kMenu), data | QFileDevice::ReadGroup));
        const Run backup = qxadmin({QStringLiteral("backup")});
        QVERIFY2(backup.status == 0, qPrintable(backup.err));
        const QString generation = generationOf(backup);
        QCOMPARE(perms(home.file(QStringLiteral("BAK"))), folder);
        QCOMPARE(perms(generation), folder);
        QCOMPARE(perms(generation + QStringLiteral("/QX.db")), data);
        QCOMPARE(perms(generation + QStringLiteral("/QXMENU.db")), data | QFileDevice::ReadGroup);
    }
};

QX_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
