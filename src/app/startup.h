#pragma once
#include <functional>
#include <memory>

class AppContext;
class MainScreen;
class QString;

using MainScreenFactory = std::function<std::unique_ptr<MainScreen>(AppContext&)>;

struct StartupSteps {
    MainScreenFactory createMainScreen;
    // Store options (system parameters); its result does not stop the run.
    std::function<void(AppContext&)> loadSystemParameters;
    // The user's rights: false refuses the run with the reason in ctx.gMsg.
    std::function<bool(AppContext&, MainScreen&)> checkRights;
};

// The start-up sequence. Returns the shown main screen, or nothing when the run has ended
// (the reason has been shown already; ctx.exitStatus() is what the process returns).
std::unique_ptr<MainScreen> Main(AppContext& ctx, const StartupSteps& steps);
