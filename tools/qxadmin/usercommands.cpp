/*
 * Checks user ids, group ids and passwords, hashes the password, and runs each change through
 * onMenuDatabase. onMenuDatabase hands the open menu database and a Failure to a lambda and
 * reports through error. add also grants the role's rights inside that same lambda, after adding
 * the user row.
 */
#include "usercommands.h"
#include "installation.h"
#include "menudatabase.h"
#include "rightscommands.h"
#include "frame/passwordhash.h"
#include "db/menuusers.h"
#include "values/tabledefinitions.h"

namespace {

// The longest user id and group id the menu database holds.
const int kIdLength = tabledefinitions::textLength(u"QX_User", u"UserID");

bool validId(const QString& id, const QString& what, QString& error)
{
    // Rejects "", "  ", "ann " (which differs from its trimmed form) and any id longer than
    // kIdLength.
    if (id.trimmed().isEmpty() || id != id.trimmed() || id.size() > kIdLength) {
        error = what + QStringLiteral(" must be 1 to %1 characters without surrounding spaces").arg(kIdLength);
        return false;
    }
    return true;
}

bool validPassword(const QString& password, QString& error)
{
    // Only an empty password is refused; no length or content rule applies.
    if (password.isEmpty())
        error = QStringLiteral("the password must not be empty");
    return !password.isEmpty();
}

}  // namespace

namespace usercommands {

bool add(const Installation& installation, const QString& user, const QString& group,
         const std::optional<rightscommands::Role>& role, const QString& password, QString& error)
{
    // A role's group replaces the group argument.
    const QString groupId = role ? role->group : group;
    if (!validId(user, QStringLiteral("the user"), error) || !validId(groupId, QStringLiteral("the group"), error)
        || !validPassword(password, error))
        return false;
    // The hash is made before the database opens, so only the hash reaches the row.
    const menuusers::MenuUser row{user, groupId, passwordhash::make(password)};
    return onMenuDatabase(
        installation,
        [&](const QSqlDatabase& menu, Failure& failure) {
            // Because of short-circuiting, rights are granted only after the user row is added; a
            // failure in either returns false.
            return menuusers::add(menu, row, failure) && (!role || rightscommands::grantRole(menu, installation, *role, failure));
        },
        error);
}

bool changePassword(const Installation& installation, const QString& user, const QString& group, const QString& password,
                    QString& error)
{
    // An empty group skips its check and is passed on as it is.
    if (!validId(user, QStringLiteral("the user"), error)
        || (!group.isEmpty() && !validId(group, QStringLiteral("the group"), error)) || !validPassword(password, error))
        return false;
    const QString hash = passwordhash::make(password);
    return onMenuDatabase(
        installation,
        [&](const QSqlDatabase& menu, Failure& failure) { return menuusers::setPassword(menu, user, group, hash, failure); },
        error);
}

bool remove(const Installation& installation, const QString& user, QString& error)
{
    // The id is not checked here; menuusers::remove handles an unknown or malformed user.
    return onMenuDatabase(
        installation, [&](const QSqlDatabase& menu, Failure& failure) { return menuusers::remove(menu, user, failure); }, error);
}

}  // namespace usercommands
