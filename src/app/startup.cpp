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
#include <QLockFile>
#include <QStandardPaths>

std::unique_ptr<QLockFile> takeInstanceLock()
{
    // One lock per installation and user: the home folder's hash names it.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray hash =
        QCryptographicHash::hash(AppContext::homeFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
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
        return nullptr;
    if (steps.loadSystemParameters)
        steps.loadSystemParameters(ctx);
    std::unique_ptr<MainScreen> screen = steps.createMainScreen(ctx);
    if (!screen) {
        WriteErr(ctx, QStringLiteral("sub_Main"), Failure::of(-1, QStringLiteral("main screen could not be created")));
        return nullptr;
    }
    if (steps.checkRights && !steps.checkRights(ctx, *screen)) {
        ctx.gMsg = ctx.gMsg + QStringLiteral("\r\n") + LocalMsg(ctx, QStringLiteral("ProgStopRun"));
        if (ctx.ui)
            ctx.ui->box(BoxIcon::Critical, kAppTitle, ctx.gMsg);
        return nullptr;
    }
    screen->placeAndShow();
    return screen;
}
