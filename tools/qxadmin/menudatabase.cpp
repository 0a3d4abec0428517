/*
 * Opens an installation's menu database for a single change. onMenuDatabase refuses a non-root run
 * on a shared home, checks the file with menuDatabaseThere and sets up a context that logs to
 * QXADMIN files in the log folder. It then connects and passes the open database to the caller's
 * change function, turning its Failure into the error text.
 */
#include "menudatabase.h"
#include "installation.h"
#include "frame/appcontext.h"
#include "frame/homelayout.h"
#include "db/connection.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool onMenuDatabase(const Installation& installation, const std::function<bool(const QSqlDatabase&, Failure&)>& change,
                    QString& error)
{
    // geteuid is the effective user, so a run through sudo or a setuid launcher counts as root.
    if (isSharedHome(installation.home()) && ::geteuid() != 0) {
        error = QStringLiteral("only the administrator (root) changes the users and rights of the shared installation ")
            + installation.home();
        return false;
    }
    if (!menuDatabaseThere(installation, error))
        return false;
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

bool menuDatabaseThere(const Installation& installation, QString& error)
{
    struct stat info {};
    // stat follows links; only a regular file is accepted.
    if (::stat(QFile::encodeName(installation.menuDbFile()).constData(), &info) == 0 && S_ISREG(info.st_mode))
        return true;
    // EACCES from the failed stat means this user may not read the file; every other outcome is
    // reported as a missing database.
    error = errno == EACCES
        ? QStringLiteral("cannot read the menu database ") + installation.menuDbFile() + QStringLiteral(": permission denied")
        : QStringLiteral("no menu database at ") + installation.menuDbFile() + QStringLiteral("; run qxadmin init first");
    return false;
}
