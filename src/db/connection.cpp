#include "db/connection.h"
#include "frame/errlog.h"
#include "frame/scramble.h"
#include "frame/settingsstore.h"
#include "db/connstring.h"
#include "db/maindbcheck.h"
#include "db/sqlitefunctions.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QNetworkInterface>
#include <QSqlError>
#include <QUuid>

namespace {

// The connection string each open connection was made from; kind detection reads it. The
// headquarters service opens connections from several threads, so every use holds the lock.
class ConnectionStrings {
public:
    void insert(const QString& name, const QString& cntStr)
    {
        const QMutexLocker hold(&m_lock);
        m_strings.insert(name, cntStr);
    }
    void remove(const QString& name)
    {
        const QMutexLocker hold(&m_lock);
        m_strings.remove(name);
    }
    QString value(const QString& name) const
    {
        const QMutexLocker hold(&m_lock);
        return m_strings.value(name);
    }

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_strings;
};

ConnectionStrings& connectionStrings()
{
    static ConnectionStrings strings;
    return strings;
}

// The provider of a connection string, as ADO names it: MSDASQL when a driver is named without one.
QString providerOf(const QString& cntStr)
{
    const QString provider = connstring::value(cntStr, QStringLiteral("Provider"));
    return provider.isEmpty() ? QStringLiteral("MSDASQL") : provider;
}

bool containsFrom2(const QString& haystack, const QString& needle)
{
    return haystack.indexOf(needle, 1, Qt::CaseInsensitive) >= 1;
}

struct OpenPlan {
    QString driver;
    QString database, host, user, password, options;
    int port = -1;
    QString refusal;  // set when the string cannot be opened here
};

OpenPlan planFor(const QString& cntStr, int commandTimeoutSecs, bool createSqliteFile)
{
    using connstring::value;
    OpenPlan plan;
    const QString kind = dbKindKey(cntStr);
    const QString driverName = value(cntStr, QStringLiteral("DRIVER"));
    if (kind == QStringLiteral("SQLITE3")) {
        plan.driver = QStringLiteral("QSQLITE");
        plan.database = value(cntStr, QStringLiteral("Data Source"));
        // A command that finds the file locked by another connection waits for it this long.
        plan.options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(commandTimeoutSecs > 0 ? commandTimeoutSecs * 1000 : 15000);
        if (plan.database.isEmpty())
            plan.refusal = QStringLiteral("no Data Source in the connection string");
        else if (!createSqliteFile && !QFileInfo(plan.database).isFile())
            plan.refusal = QStringLiteral("database file not found: ") + plan.database;
        return plan;
    }
    if (kind == QStringLiteral("POSTGRE")) {
        // Both the native form and the ODBC driver form open through the PostgreSQL client.
        plan.driver = QStringLiteral("QPSQL");
        const auto either = [&](const char* a, const char* b) {
            const QString v = value(cntStr, QString::fromLatin1(a));
            return v.isEmpty() ? value(cntStr, QString::fromLatin1(b)) : v;
        };
        plan.host = either("Server", "Host");
        plan.database = either("Database", "Initial Catalog");
        plan.user = either("User ID", "UID");
        plan.password = either("Password", "PWD");
        bool ok = false;
        const int port = value(cntStr, QStringLiteral("Port")).toInt(&ok);
        if (ok)
            plan.port = port;
        plan.options = QStringLiteral("connect_timeout=9");
        // The client library reads the options up to the next blank unless they are quoted.
        if (commandTimeoutSecs > 0)
            plan.options += QStringLiteral(";options='-c statement_timeout=%1s'").arg(commandTimeoutSecs);
        return plan;
    }
    if (!driverName.isEmpty()) {
        plan.driver = QStringLiteral("QODBC");
        plan.database = cntStr;
        return plan;
    }
    plan.refusal = QStringLiteral("provider not available on this system: ") + providerOf(cntStr);
    return plan;
}

// The silent record of a connection that could not be used. Neither the string nor the
// driver's reason may show a password: both are masked by every password value the string
// carries and by the run's database password, wherever these stand.
void recordRefusal(AppContext& ctx, const QString& cntStr, const Failure& failure)
{
    const QStringList secrets = connstring::secrets(cntStr) << ctx.gDBPwd;
    WriteErrLog(ctx, QStringLiteral("ConnectADO:") + connstring::masked(cntStr, secrets),
                Failure::of(failure.code, connstring::masked(failure.description, secrets)));
}

}  // namespace

QString dbKindKey(const QString& cntStr)
{
    if (containsFrom2(cntStr, QStringLiteral("PostgreSQL")))
        return QStringLiteral("POSTGRE");
    if (containsFrom2(cntStr, QStringLiteral("SQLite3")))
        return QStringLiteral("SQLITE3");
    return providerOf(cntStr).left(7).toUpper();
}

void closeConnection(QSqlDatabase& conn)
{
    const QString name = conn.connectionName();
    if (name.isEmpty())
        return;
    conn.close();
    conn = QSqlDatabase();
    connectionStrings().remove(name);
    QSqlDatabase::removeDatabase(name);
}

bool ConnectADO(AppContext& ctx, const QString& cntStr, QSqlDatabase& conn, int commandTimeoutSecs, bool createSqliteFile)
{
    closeConnection(conn);
    const auto refuse = [&](const QString& reason) {
        recordRefusal(ctx, cntStr, Failure::of(failurecode::kProvider, reason));
        return false;
    };
    const OpenPlan plan = planFor(cntStr, commandTimeoutSecs, createSqliteFile);
    if (!plan.refusal.isEmpty())
        return refuse(plan.refusal);
    if (!QSqlDatabase::isDriverAvailable(plan.driver))
        return refuse(QStringLiteral("database driver not installed: ") + plan.driver);

    const QString name = QStringLiteral("qx-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(plan.driver, name);
    db.setDatabaseName(plan.database);
    if (!plan.host.isEmpty())
        db.setHostName(plan.host);
    if (plan.port > 0)
        db.setPort(plan.port);
    db.setUserName(plan.user);
    db.setPassword(plan.password);
    db.setConnectOptions(plan.options);
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return refuse(reason);
    }
    if (plan.driver == QStringLiteral("QSQLITE") && !registerSqliteFunctions(db)) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return refuse(QStringLiteral("cannot register SQL functions"));
    }
    connectionStrings().insert(name, cntStr);
    conn = db;
    return true;
}

QString openedFrom(const QSqlDatabase& conn)
{
    return connectionStrings().value(conn.connectionName());
}

bool IsNetworkAlive()
{
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        const auto flags = nif.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

bool basADODB_InitGCNT(AppContext& ctx, MainDbRefusal& refusal, const QString& apidArg, const QString& commandTimeout)
{
    // A shared installation's own settings file decides; a user's settings store must not point
    // the program, run with the installation's group, at another database.
    const QString ini = ctx.installationIniFile();
    const auto fromIni = [&](const QString& key) { return ReadIni(ini, QStringLiteral("PARAM"), key).trimmed(); };
    const QString storedApid = ctx.sharedInstallation
        ? fromIni(QStringLiteral("APID"))
        : settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"));
    const QString apid = apidArg.isEmpty() ? storedApid : apidArg;
    ctx.gAPID = apid;
    ctx.gCntStr = ctx.sharedInstallation ? fromIni(QStringLiteral("MainCntStr"))
                                         : settingsstore::get(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), apid);
    ctx.gDBPwd = ctx.sharedInstallation
        ? QString()
        : Encrypt(settingsstore::get(QStringLiteral("MZ_QRW"), QStringLiteral("DBPWD"), apid), QStringLiteral("MZ_QRW"));
    const QString crlf = QStringLiteral("\r\n");
    if (ctx.gCntStr.isEmpty()) {
        refusal = {QStringLiteral("未設定連線字串!") + crlf + QStringLiteral("請系統管理人員檢查主選單系統設定")};
        return false;
    }
    if (!ctx.gCntStr.contains(QStringLiteral("Password="), Qt::CaseInsensitive)) {
        const QString password = connstring::quoteValue(ctx.gDBPwd);
        if (containsFrom2(ctx.gCntStr, QStringLiteral(".Jet.")))
            ctx.gCntStr += QStringLiteral(";Jet OLEDB:Database Password=") + password + QStringLiteral(";");
        else
            ctx.gCntStr += QStringLiteral(";Password=") + password + QStringLiteral(";");
    }
    const int timeout = commandTimeout.toInt();
    if (ConnectADO(ctx, ctx.gCntStr, ctx.gConn, timeout)) {
        // An opened file is not yet a database the program can use: the first read decides.
        Failure failure;
        const MainDbState state = checkMainDatabase(ctx.gConn, failure);
        if (state == MainDbState::Usable)
            return true;
        closeConnection(ctx.gConn);
        recordRefusal(ctx, ctx.gCntStr, failure);
        if (state == MainDbState::Busy) {
            refusal = {QStringLiteral("連線失敗!") + crlf + QStringLiteral("[原因]資料庫正由其他程式使用中,請稍後再試")};
            return false;
        }
        // A database the user may only read (or whose folder takes no journal) is named as such,
        // not as a connection that failed somewhere.
        if (failure.cause == FailureCause::ReadOnly) {
            refusal = {QStringLiteral("連線失敗!") + crlf
                       + QStringLiteral("[原因]資料庫檔案或其資料夾為唯讀,無法寫入;請系統管理人員檢查寫入權限")};
            return false;
        }
    }
    if (ctx.networkAlive ? ctx.networkAlive() : IsNetworkAlive())
        refusal = {QStringLiteral("連線失敗!") + crlf + connstring::masked(ctx.gCntStr, {ctx.gDBPwd}) + crlf};
    else
        refusal = {QStringLiteral("連線失敗!") + crlf + QStringLiteral("[原因]網路已斷線, 請檢查集線器/路由器!!"), true};
    return false;
}
