#include "app/startup.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/initglobal.h"
#include "frame/interaction.h"
#include "app/mainscreen.h"
#include "frame/msgcatalog.h"
#include "db/connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// Stops the start-up: the run ends refused.
std::unique_ptr<MainScreen> refuse(AppContext& ctx)
{
    ctx.endProgram(1);
    return nullptr;
}

}  // namespace

std::unique_ptr<QLockFile> takeInstanceLock(const QString& programDir)
{
    // One lock per installation and user, named after the folder's resolved path.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString installation = QFileInfo(programDir).canonicalFilePath();
    if (installation.isEmpty())
        installation = QDir::cleanPath(QDir(programDir).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(installation.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    auto lock =
        std::make_unique<QLockFile>(folder + QStringLiteral("/QM305-") + QString::fromLatin1(hash) + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

std::unique_ptr<MainScreen> Main(AppContext& ctx, const StartupSteps& steps)
{
    QDir::setCurrent(ctx.programDir);
    InitGlobal(ctx, QStringLiteral("QXPARAM.INI"));
    InitMsgDB(ctx);
    if (!basADODB_InitGCNT(ctx))
        return refuse(ctx);
    if (steps.loadSystemParameters)
        steps.loadSystemParameters(ctx);
    std::unique_ptr<MainScreen> screen = steps.createMainScreen(ctx);
    if (!screen) {
        WriteErr(ctx, QStringLiteral("sub_Main"), Failure::of(-1, QStringLiteral("main screen could not be created")));
        return refuse(ctx);
    }
    if (steps.checkRights && !steps.checkRights(ctx, *screen)) {
        ctx.gMsg = ctx.gMsg + QStringLiteral("\r\n") + LocalMsg(ctx, QStringLiteral("ProgStopRun"));
        if (ctx.ui)
            ctx.ui->box(BoxIcon::Critical, kAppTitle, ctx.gMsg);
        return refuse(ctx);
    }
    screen->placeAndShow();
    // Opening the screen ends the run when the headquarters database it needs cannot be reached.
    if (ctx.ending())
        return nullptr;
    return screen;
}
