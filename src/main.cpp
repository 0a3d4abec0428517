#include "frame/appcontext.h"
#include "frame/homelayout.h"
#include "frame/privilege.h"
#include "app/instancelock.h"
#include "app/rights.h"
#include "app/sharedrun.h"
#include "app/startup.h"
#include "app/sysparams.h"
#include "dialogs/qtinteraction.h"
#include "dialogs/qttranslations.h"
#include "screen/fmqm305.h"

#include <QApplication>
#include <QTextStream>
#include <cstring>

namespace {

const char* const kUsage = "usage: qm305 [--help | --version]\n"
                           "Starts the ticket-sale filing program on the installation in $QX_HOME; installed as a\n"
                           "package, without QX_HOME, on the home the settings store names or $XDG_DATA_HOME/qm305.\n"
                           "Exit status: 0 left normally, 1 the start was refused, 2 wrong usage.\n";

// Answers --help and --version, and refuses a long option it does not know, before a display is
// needed; nothing for a start of the program.
std::optional<int> answerCommandLine(int argc, char* argv[])
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        QTextStream(stdout) << "qm305 " QX_VERSION "\n";
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0) {
            QTextStream(stderr) << "qm305: unknown argument " << argv[i] << '\n' << kUsage;
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Installed with the set-group-id bit, the program reads nothing of the user's with its group.
    privilege::setAside();
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
    chooseSharedInstallation(QStringLiteral(QX_SYSTEM_HOME));
    // Qt's own options name plugin folders and plugins (-platformpluginpath, -plugin): a run that holds the
    // installation's group takes none, or a clerk's code would run with the group.
    if (privilege::held() && argc > 1) {
        QTextStream(stderr) << "qm305: unknown argument " << argv[1] << '\n' << kUsage;
        return 2;
    }
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform, -style, ...); anything left is a mistake too.
    if (app.arguments().size() > 1) {
        QTextStream(stderr) << "qm305: unknown argument " << app.arguments().at(1) << '\n' << kUsage;
        return 2;
    }
    installQtTranslations(app);
    AppContext ctx;
    adoptHomeMask(ctx.homeDir);
    // A second start of the same installation brings the running window to the front and ends;
    // what was handed over to it stays for the next start. Every way out of main releases the lock.
    const std::unique_ptr<InstanceLock> instance = InstanceLock::take(ctx.homeDir);
    // From here on the installation's files are read and written, with its group.
    if (privilege::held() && !privilege::resume()) {
        QTextStream(stderr) << "qm305: cannot take up the installation's group\n";
        return 1;
    }
    if (!instance) {
        const privilege::AsUser user;
        InstanceLock::callRunning(ctx.homeDir);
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
