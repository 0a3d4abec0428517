/*
 * Maintains menu users. QX_User holds the ID and group, and QX_UserHash holds the password hash,
 * kept at one row per user by storeHash's delete-then-insert. Each public writer opens its own
 * transaction and runs exists, requireUser and storeHash inside it. That way a check and the
 * writes it guards commit together. The helpers start no transaction themselves, so they must be
 * called within one.
 */
#include "db/menuusers.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QSqlQuery>

namespace {

QString whereUser(const QString& userId)
{
    return QStringLiteral(" WHERE UserID = ") + QuotStr(userId);
}

bool exists(const QSqlDatabase& menu, const QString& userId, bool& found, Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::run(menu, QStringLiteral("SELECT 1 FROM QX_User") + whereUser(userId), query, failure))
        return false;
    // `found` is set only when the query succeeded.
    found = query.next();
    return true;
}

// Inside a write transaction: false with the failure when the user is missing.
bool requireUser(const QSqlDatabase& menu, const QString& userId, Failure& failure)
{
    bool found = false;
    if (!exists(menu, userId, found, failure))
        return false;
    if (!found)
        failure =
            Failure::of(failurecode::kProgram, QStringLiteral("no user ") + userId + QStringLiteral(" in the menu database"));
    return found;
}

bool storeHash(const QSqlDatabase& menu, const QString& userId, const QString& passwordHash, Failure& failure)
{
    // Replacing rather than updating stores the hash whether or not a row existed.
    return sqlexec::exec(menu, QStringLiteral("DELETE FROM QX_UserHash") + whereUser(userId), failure)
        && sqlexec::exec(menu,
                         QStringLiteral("INSERT INTO QX_UserHash (UserID, PwdHash) VALUES (") + QuotStr(userId)
                             + QStringLiteral(", ") + QuotStr(passwordHash) + QStringLiteral(")"),
                         failure);
}

}  // namespace

namespace menuusers {

bool find(const QSqlDatabase& menu, const QString& userId, std::optional<MenuUser>& user, Failure& failure)
{
    user.reset();
    QSqlQuery query;
    // The LEFT JOIN keeps a user without a hash row. The hash then reads as null, which toString
    // gives as an empty string.
    const QString sql =
        QStringLiteral("SELECT u.UserID, u.GrpID, h.PwdHash FROM QX_User u LEFT JOIN QX_UserHash h ON h.UserID = u.UserID")
        + QStringLiteral(" WHERE u.UserID = ") + QuotStr(userId);
    if (!sqlexec::run(menu, sql, query, failure))
        return false;
    // Only the first matching row is used; no row leaves `user` empty and still returns true.
    if (query.next())
        user = MenuUser{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    return true;
}

bool add(const QSqlDatabase& menu, const MenuUser& user, Failure& failure)
{
    TransactionGuard tx(menu);
    bool found = false;
    // The existence check runs inside the write transaction, so it and the insert commit together.
    if (!tx.begin(failure, true) || !exists(menu, user.userId, found, failure))
        return false;
    if (found) {
        failure =
            Failure::of(failurecode::kProgram, QStringLiteral("the user ") + user.userId + QStringLiteral(" exists already"));
        return false;
    }
    // UserName takes the ID and UserPWD is left empty; the password is kept only as the hash in
    // QX_UserHash.
    return sqlexec::exec(menu,
                         QStringLiteral("INSERT INTO QX_User (UserID, UserName, UserPWD, GrpID) VALUES (") + QuotStr(user.userId)
                             + QStringLiteral(", ") + QuotStr(user.userId) + QStringLiteral(", '', ") + QuotStr(user.groupId)
                             + QStringLiteral(")"),
                         failure)
        && storeHash(menu, user.userId, user.passwordHash, failure) && tx.commit(failure);
}

bool setPassword(const QSqlDatabase& menu, const QString& userId, const QString& groupId, const QString& passwordHash,
                 Failure& failure)
{
    TransactionGuard tx(menu);
    if (!tx.begin(failure, true) || !requireUser(menu, userId, failure))
        return false;
    // An empty groupId keeps the user's current group; a failed update returns before the hash is
    // stored.
    if (!groupId.isEmpty()
        && !sqlexec::exec(menu, QStringLiteral("UPDATE QX_User SET GrpID = ") + QuotStr(groupId) + whereUser(userId), failure))
        return false;
    return storeHash(menu, userId, passwordHash, failure) && tx.commit(failure);
}

bool remove(const QSqlDatabase& menu, const QString& userId, Failure& failure)
{
    TransactionGuard tx(menu);
    // requireUser makes removing an unknown user a failure rather than a silent no-op. Both rows
    // are deleted in the same transaction.
    return tx.begin(failure, true) && requireUser(menu, userId, failure)
        && sqlexec::exec(menu, QStringLiteral("DELETE FROM QX_UserHash") + whereUser(userId), failure)
        && sqlexec::exec(menu, QStringLiteral("DELETE FROM QX_User") + whereUser(userId), failure) && tx.commit(failure);
}

}  // namespace menuusers
