#include "menudatabase.h"
#include "installation.h"
#include "frame/appcontext.h"
#include "frame/homelayout.h"
#include "db/connection.h"

#include <QFileInfo>
#include <unistd.h>

bool onMenuDatabase(const Installation& installation, const std::function<bool(const QSqlDatabase&, Failure&)>& change,
                    QString& error)
{
    if (isSharedHome(installation.home()) && ::geteuid() != 0) {
        error = QStringLiteral("only the administrator (root) changes the users and rights of the shared installation ")
            + installation.home();
        return false;
    }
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
