/*
 * Sets up a throwaway installation for one test and the PostgreSQL databases tests may run
 * against. TestHome points QX_HOME and XDG_CONFIG_HOME at its temporary folder, creates bin, DAT,
 * LOG and config in it, and fills the context with file paths there and the scripted dialogs.
 * PgTestDb creates a uniquely named database through the server's postgres maintenance database
 * and drops it by force when destroyed. causeToldMismatch checks that a failure box shows one
 * cause's advice and that the error file holds the procedure's record.
 */
#include "testhome.h"
#include "db/connection.h"
#include "db/schema.h"
#include "frame/errlog.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

TestHome::TestHome()
{
    // qputenv changes the whole process, so these stay set after this TestHome is gone.
    qputenv("QX_HOME", m_dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    for (const char* sub : {"bin", "DAT", "LOG", "config"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    ctx.programDir = m_dir.path() + QStringLiteral("/bin");
    ctx.homeDir = m_dir.path();
    // Only paths are set here; none of these files is created.
    ctx.gIniFile = file(QStringLiteral("DAT/QXPARAM.INI"));
    ctx.gLogFile = file(QStringLiteral("LOG/QM305.LOG"));
    ctx.gErrFile = file(QStringLiteral("LOG/QM305.ERR"));
    ctx.ui = &ui;
}

TestHome::~TestHome()
{
    // Runs before any member is destroyed, so the connection is closed before the temporary folder
    // holding the database file is deleted.
    closeConnection(ctx.gConn);
}

void TestHome::writeIni(const QString& text)
{
    QFile f(ctx.gIniFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

bool TestHome::writeCatalogue(const QList<std::pair<QString, QString>>& messages)
{
    // A unique connection name keeps this connection apart from the main one and from earlier
    // calls.
    const QString name = QStringLiteral("catalogue-") + QUuid::createUuid().toString(QUuid::Id128);
    bool written = false;
    {
        // The inner scope ends db and q before removeDatabase, which expects the connection to be
        // unused.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file(QStringLiteral("bin/QXMSG.db")));
        if (db.open()) {
            QSqlQuery q(db);
            // written turns false at the first failing step and stops the loop; CREATE TABLE fails
            // when Msg already exists, so a second call on the same home returns false.
            written = q.exec(QStringLiteral("CREATE TABLE Msg (MsgID VARCHAR(30), MsgText VARCHAR(255))"))
                && q.prepare(QStringLiteral("INSERT INTO Msg (MsgID, MsgText) VALUES (?, ?)"));
            for (qsizetype i = 0; written && i < messages.size(); ++i) {
                q.addBindValue(messages[i].first);
                // An invalid QVariant binds as NULL, so a null text becomes NULL while an empty
                // one stays empty text.
                q.addBindValue(messages[i].second.isNull() ? QVariant() : QVariant(messages[i].second));
                written = q.exec();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return written;
}

QString TestHome::sqliteCntStr(const QString& name) const
{
    return QStringLiteral("Provider=SQLite3;Data Source=") + file(name);
}

bool TestHome::openSqliteMain(const QString& name)
{
    const QString cnt = sqliteCntStr(name);
    Failure failure;
    // The schema failure's details are dropped; the caller only sees false.
    if (!ConnectADO(ctx, cnt, ctx.gConn, 0, true) || !applySchema(ctx.gConn, SchemaKind::Main, failure))
        return false;
    return true;
}

namespace {

QString pgServerPart()
{
    // The user defaults to postgres when QX_TEST_PG_USER is unset.
    return QStringLiteral("Server=127.0.0.1;Port=") + QString::number(pgserver::port()) + QStringLiteral(";User ID=")
        + qEnvironmentVariable("QX_TEST_PG_USER", QStringLiteral("postgres"));
}

// Runs a statement on the server's maintenance database; the empty text, or why it failed.
QString adminExec(const QString& sql)
{
    // Its own context and connection leave the test's ctx.gConn untouched.
    AppContext admin;
    QSqlDatabase db;
    if (!ConnectADO(
            admin, QStringLiteral("Provider=PostgreSQL;") + pgServerPart() + QStringLiteral(";Database=postgres;Password=;"), db))
        return QStringLiteral("cannot connect to the server");
    QSqlQuery query(db);
    const QString failure = query.exec(sql) ? QString() : query.lastError().text();
    // The query is released before its connection is closed.
    query = QSqlQuery();
    closeConnection(db);
    return failure;
}

}  // namespace

PgTestDb::PgTestDb()
{
    if (!pgserver::given()) {
        m_failure = QString::fromLatin1(pgserver::kNone);
        return;
    }
    // Gives qxt_ followed by 16 hex digits, a plain identifier that needs no quoting in the
    // statements below.
    const QString name = QStringLiteral("qxt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // template0 is used because PostgreSQL allows a chosen encoding only when copying it.
    const QString failure =
        adminExec(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    // On failure m_name stays empty, so available() is false and the destructor drops nothing.
    if (failure.isEmpty())
        m_name = name;
    else
        m_failure = QStringLiteral("PostgreSQL test server at 127.0.0.1:%1: could not create the test database: %2")
                        .arg(QString::number(pgserver::port()), failure);
}

PgTestDb::~PgTestDb()
{
    if (!m_name.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
}

QString PgTestDb::cntStr() const
{
    return QStringLiteral("Provider=PostgreSQL;") + pgServerPart() + QStringLiteral(";Database=") + m_name
        + QStringLiteral(";Password=;");
}

QString PgTestDb::odbcStyleCntStr() const
{
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;DATABASE=") + m_name + QStringLiteral(";PORT=")
        + QString::number(pgserver::port()) + QStringLiteral(";UID=")
        + qEnvironmentVariable("QX_TEST_PG_USER", QStringLiteral("postgres")) + QStringLiteral(";PWD=;");
}

bool PgTestDb::openMain(AppContext& ctx)
{
    Failure failure;
    // available() is checked first, so no connection is tried without a created database.
    if (!available() || !ConnectADO(ctx, cntStr(), ctx.gConn) || !applySchema(ctx.gConn, SchemaKind::Main, failure))
        return false;
    return true;
}

QString causeToldMismatch(const AppContext& ctx, const QString& boxText, const QString& procName, const QString& recorded)
{
    bool advice = false;
    // The box text must equal the advice of one of these six causes exactly.
    for (const FailureCause cause : {FailureCause::Database, FailureCause::ReadOnly, FailureCause::Busy, FailureCause::DiskFull,
                                     FailureCause::ConnectionLost, FailureCause::RowGone})
        advice = advice || boxText == failureAdvice(cause);
    if (!advice)
        return QStringLiteral("the box is no cause's advice: ") + boxText;
    // The error file is Big5, so it is decoded before searching for the procedure's record line.
    const QString errors = readBig5(ctx.gErrFile);
    const QString record = QStringLiteral("處理程序: (") + procName + QLatin1Char(')');
    if (!errors.contains(record))
        return QStringLiteral("the error file has no record of ") + procName + QStringLiteral(": ") + errors;
    // An empty recorded skips this check.
    if (!recorded.isEmpty() && !errors.contains(recorded))
        return QStringLiteral("the error file lacks ") + recorded + QStringLiteral(": ") + errors;
    return {};
}
