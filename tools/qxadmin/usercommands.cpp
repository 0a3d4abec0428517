#include "usercommands.h"
#include "installation.h"
#include "frame/appcontext.h"
#include "frame/homelayout.h"
#include "frame/passwordhash.h"
#include "db/connection.h"
#include "db/menuusers.h"

#include <QFileInfo>
#include <functional>

namespace {

// The longest user id and group id the menu database holds.
constexpr int kIdLength = 20;

bool validId(const QString& id, const QString& what, QString& error)
{
    if (id.trimmed().isEmpty() || id != id.trimmed() || id.size() > kIdLength) {
        error = what + QStringLiteral(" must be 1 to 20 characters without surrounding spaces");
        return false;
    }
    return true;
}

bool validPassword(const QString& password, QString& error)
{
    if (password.isEmpty())
        error = QStringLiteral("the password must not be empty");
    return !password.isEmpty();
}

// Runs `change` on the installation's menu database.
bool onMenu(const Installation& installation, const std::function<bool(const QSqlDatabase&, Failure&)>& change, QString& error)
{
    if (!QFileInfo(installation.menuDbFile()).isFile()) {
        error = QStringLiteral("no menu database at ") + installation.menuDbFile() + QStringLiteral("; run qxadmin init first");
        return false;
    }
    adoptHomeMask(installation.home());
    AppContext ctx;
    ctx.gErrFile = installation.logDir() + QStringLiteral("/QXADMIN.ERR");
    ctx.gLogFile = installation.logDir() + QStringLiteral("/QXADMIN.LOG");
    ScopedConnection menu;
    if (!ConnectADO(ctx, installation.menuCntStr(), menu.db)) {
        error = QStringLiteral("cannot open the menu database ") + installation.menuDbFile();
        return false;
    }
    Failure failure;
    if (!change(menu.db, failure)) {
        error = failure.description;
        return false;
    }
    return true;
}

}  // namespace

namespace usercommands {

bool add(const Installation& installation, const QString& user, const QString& group, const QString& password, QString& error)
{
    if (!validId(user, QStringLiteral("the user"), error) || !validId(group, QStringLiteral("the group"), error)
        || !validPassword(password, error))
        return false;
    const menuusers::MenuUser row{user, group, passwordhash::make(password)};
    return onMenu(
        installation, [&](const QSqlDatabase& menu, Failure& failure) { return menuusers::add(menu, row, failure); }, error);
}

bool changePassword(const Installation& installation, const QString& user, const QString& group, const QString& password,
                    QString& error)
{
    if (!validId(user, QStringLiteral("the user"), error)
        || (!group.isEmpty() && !validId(group, QStringLiteral("the group"), error)) || !validPassword(password, error))
        return false;
    const QString hash = passwordhash::make(password);
    return onMenu(
        installation,
        [&](const QSqlDatabase& menu, Failure& failure) { return menuusers::setPassword(menu, user, group, hash, failure); },
        error);
}

bool remove(const Installation& installation, const QString& user, QString& error)
{
    return onMenu(
        installation, [&](const QSqlDatabase& menu, Failure& failure) { return menuusers::remove(menu, user, failure); }, error);
}

}  // namespace usercommands
