/*
 * Opens the message catalogue read-only through its own SQLite connection and looks up messages by
 * identifier. InitMsgDB builds the catalogue once into ctx.msgCatalog. LocalMsg and QXMSG then
 * look up a message and fill in its parameters; they differ only in the name their error records
 * carry. A catalogue that failed to open fails every lookup, and such a failure is logged and
 * turned into an empty text.
 */
#include "frame/msgcatalog.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/settingsstore.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

MsgCatalog::MsgCatalog(const QString& file)
    : m_connName(QStringLiteral("qxmsg-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connName);
    db.setDatabaseName(file);
    // The busy timeout of 5000 ms lets a lookup wait for a process that holds the file, instead of
    // failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    m_query = new QSqlQuery(db);
    if (!m_query->prepare(QStringLiteral("Select * From Msg Where MsgID = ?"))) {
        m_error = m_query->lastError().text();
        return;
    }
    // m_ok is set only when both open and prepare succeed. m_query can exist while m_ok is false,
    // and the destructor deletes it either way.
    m_ok = true;
}

MsgCatalog::~MsgCatalog()
{
    delete m_query;
    {
        // The handle that database() returns is a temporary that dies with this statement. So no
        // handle is left when removeDatabase runs.
        QSqlDatabase::database(m_connName, false).close();
    }
    QSqlDatabase::removeDatabase(m_connName);
}

bool MsgCatalog::lookup(const QString& msgId, std::optional<QString>& text, QString& error)
{
    text.reset();
    if (!m_ok) {
        error = QStringLiteral("Operation is not allowed when the object is closed.");
        return false;
    }
    // The identifier is cut to 30 characters before it is bound.
    m_query->bindValue(0, msgId.left(30));
    if (!m_query->exec()) {
        error = m_query->lastError().text();
        return false;
    }
    if (m_query->next())
        text = m_query->value(QStringLiteral("MsgText")).toString();
    // finish releases the result so that the prepared statement can run again on the next lookup.
    m_query->finish();
    return true;
}

bool InitMsgDB(AppContext& ctx)
{
    QString name = ReadIni(ctx.gIniFile, QStringLiteral("PARAM"), QStringLiteral("QXMSG"));
    if (name.isEmpty())
        name = QStringLiteral("QXMSG.db");
    const QString full = ctx.programDir + QLatin1Char('/') + name;
    if (!QFileInfo(full).isFile()) {
        ctx.gMsg = QStringLiteral("Error Open MSGDB") + QStringLiteral(":") + full;
        ctx.ui->box(BoxIcon::Information, kAppTitle, ctx.gMsg);
        return false;
    }
    auto catalog = std::make_unique<MsgCatalog>(full);
    if (!catalog->isOpen()) {
        WriteErr(ctx, QStringLiteral("InitMsgDB"), Failure::of(failurecode::kProvider, catalog->openError()));
        return false;
    }
    ctx.msgCatalog = std::move(catalog);
    return true;
}

namespace {

QString lookupMessage(AppContext& ctx, const QString& logName, const QString& msgId, const QStringList& params)
{
    std::optional<QString> text;
    // This preset text is what gets logged when no catalogue was ever opened.
    QString error = QStringLiteral("Operation is not allowed when the object is closed.");
    if (!ctx.msgCatalog || !ctx.msgCatalog->lookup(msgId, text, error)) {
        WriteErrLog(ctx, logName, Failure::of(failurecode::kObjectClosed, error));
        return {};
    }
    // An identifier with no row comes back as itself.
    if (!text)
        return msgId;
    QString result = *text;
    static const QString marks[] = {QStringLiteral("%%1"), QStringLiteral("%%2"), QStringLiteral("%%3")};
    // With params {"A","B"}, "%%1" and "%%2" are replaced and "%%3" stays as written.
    for (int i = 0; i < 3 && i < params.size(); ++i)
        result.replace(marks[i], params[i]);
    return result;
}

}  // namespace

QString LocalMsg(AppContext& ctx, const QString& msgId, const QStringList& params)
{
    return lookupMessage(ctx, QStringLiteral("LocalMsg"), msgId, params);
}

QString QXMSG(AppContext& ctx, const QString& msgId, const QStringList& params)
{
    return lookupMessage(ctx, QStringLiteral("QXMSG"), msgId, params);
}
