#include "frame/appcontext.h"
#include "app/rights.h"
#include "app/startup.h"
#include "app/sysparams.h"
#include "dialogs/qtinteraction.h"
#include "dialogs/qttranslations.h"
#include "screen/fmqm305.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installQtTranslations(app);
    AppContext ctx;
    // A second start of the same installation ends at once, silently. Every way out of main
    // releases the lock.
    const std::unique_ptr<QLockFile> instance = takeInstanceLock(ctx.programDir);
    if (!instance)
        return 0;

    QtInteraction dialogs(&ctx);
    ctx.ui = &dialogs;

    StartupSteps steps;
    steps.createMainScreen = [](AppContext& c) -> std::unique_ptr<MainScreen> { return std::make_unique<fmQM305>(c); };
    steps.loadSystemParameters = [](AppContext& c) { fdZJ3_InitZJ3(c); };
    steps.checkRights = [](AppContext& c, MainScreen& screen) { return SetRight(c, c.exeName, c.gMsg, &screen); };
    const std::unique_ptr<MainScreen> screen = Main(ctx, steps);
    if (!screen)
        return ctx.exitStatus();
    return QApplication::exec();
}
