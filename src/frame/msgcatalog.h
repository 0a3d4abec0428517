#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>

class AppContext;

// The message catalogue: an SQLite file with table Msg(MsgID, MsgText), opened once
// per run and looked up with one prepared statement.
class MsgCatalog {
public:
    explicit MsgCatalog(const QString& file);
    ~MsgCatalog();
    MsgCatalog(const MsgCatalog&) = delete;
    MsgCatalog& operator=(const MsgCatalog&) = delete;

    bool isOpen() const { return m_ok; }
    QString openError() const { return m_error; }
    // The row's text (null reads as empty); nothing when the identifier has no row.
    // False with error text when the lookup itself failed.
    bool lookup(const QString& msgId, std::optional<QString>& text, QString& error);

private:
    QString m_connName;
    QSqlQuery* m_query = nullptr;
    bool m_ok = false;
    QString m_error;
};

// Opens the catalogue named by the settings key QXMSG (default QXMSG.db) in the program folder.
bool InitMsgDB(AppContext& ctx);

// Catalogue text of msgId with "%%1".."%%3" replaced by params[0..2]; a later parameter
// counts only when the earlier ones are given. The identifier itself when it has no row;
// empty (and an error record) when the lookup fails.
QString LocalMsg(AppContext& ctx, const QString& msgId, const QStringList& params = {});
// Same as LocalMsg, logged under its own name.
QString QXMSG(AppContext& ctx, const QString& msgId, const QStringList& params = {});
