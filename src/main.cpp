#include "frame/appcontext.h"
#include "app/instancelock.h"
#include "app/rights.h"
#include "app/startup.h"
#include "app/sysparams.h"
#include "dialogs/qtinteraction.h"
#include "dialogs/qttranslations.h"
#include "screen/fmqm305.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installQtTranslations(app);
    AppContext ctx;
    // A second start of the same installation brings the running window to the front and ends;
    // what was handed over to it stays for the next start. Every way out of main releases the lock.
    const std::unique_ptr<InstanceLock> instance = InstanceLock::take(ctx.programDir);
    if (!instance) {
        InstanceLock::callRunning(ctx.programDir);
        return 0;
    }

    QtInteraction dialogs(&ctx);
    ctx.ui = &dialogs;

    StartupSteps steps;
    steps.createMainScreen = [](AppContext& c) -> std::unique_ptr<MainScreen> { return std::make_unique<fmQM305>(c); };
    steps.loadSystemParameters = [](AppContext& c) { fdZJ3_InitZJ3(c); };
    steps.checkRights = [](AppContext& c, MainScreen& screen) { return SetRight(c, c.exeName, c.gMsg, &screen); };
    const std::unique_ptr<MainScreen> screen = Main(ctx, steps);
    if (!screen)
        return ctx.exitStatus();
    QObject::connect(instance.get(), &InstanceLock::calledAgain, [&screen] { screen->bringToFront(); });
    return QApplication::exec();
}
