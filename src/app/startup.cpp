/*
 * Runs start-up in a fixed order: settings file, message catalogue, main database, optional system
 * parameters, main screen, optional rights check, then showing the screen. Each refusal shows its
 * reason, ends the program with status 1 through refuse and returns nothing.
 */
#include "app/startup.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/initglobal.h"
#include "frame/interaction.h"
#include "app/mainscreen.h"
#include "frame/msgcatalog.h"
#include "db/connection.h"

#include <QDir>

namespace {

// Stops the start-up: the run ends refused.
std::unique_ptr<MainScreen> refuse(AppContext& ctx)
{
    ctx.endProgram(1);
    return nullptr;
}

}  // namespace

std::unique_ptr<MainScreen> Main(AppContext& ctx, const StartupSteps& steps)
{
    QDir::setCurrent(ctx.programDir);
    InitGlobal(ctx, QStringLiteral("QXPARAM.INI"));
    InitMsgDB(ctx);
    MainDbRefusal refusal;
    if (!basADODB_InitGCNT(ctx, refusal)) {
        // A network outage goes through the confirmation dialog; any other refusal shows as a
        // critical box.
        if (refusal.networkDown)
            ctx.ui->sure(SureRequest::message(QString(), refusal.text));
        else
            ctx.ui->box(BoxIcon::Critical, kAppTitle, refusal.text);
        return refuse(ctx);
    }
    if (steps.loadSystemParameters)
        steps.loadSystemParameters(ctx);
    // createMainScreen must always be set; only the other two steps are tested for being empty.
    std::unique_ptr<MainScreen> screen = steps.createMainScreen(ctx);
    if (!screen) {
        WriteErr(ctx, QStringLiteral("sub_Main"),
                 Failure::of(failurecode::kProgram, QStringLiteral("main screen could not be created")));
        return refuse(ctx);
    }
    if (steps.checkRights && !steps.checkRights(ctx, *screen)) {
        // The reason checkRights left in gMsg comes first, then the catalogue's stop notice.
        ctx.gMsg = ctx.gMsg + QStringLiteral("\r\n") + LocalMsg(ctx, QStringLiteral("ProgStopRun"));
        ctx.ui->box(BoxIcon::Critical, kAppTitle, ctx.gMsg);
        return refuse(ctx);
    }
    screen->placeAndShow();
    // Opening the screen ends the run when the headquarters database it needs cannot be reached.
    if (ctx.ending())
        return nullptr;
    return screen;
}
