#pragma once
#include <functional>
#include <memory>

class AppContext;
class MainScreen;
class QLockFile;

using MainScreenFactory = std::function<std::unique_ptr<MainScreen>(AppContext&)>;

struct StartupSteps {
    MainScreenFactory createMainScreen;
    // Store options (system parameters); its result does not stop the run.
    std::function<void(AppContext&)> loadSystemParameters;
    // The user's rights: false refuses the run with the reason in ctx.gMsg.
    std::function<bool(AppContext&, MainScreen&)> checkRights;
};

// Holds the one-instance lock of an installation for the life of the run.
std::unique_ptr<QLockFile> takeInstanceLock();

// The start-up sequence. Returns the shown main screen, or nothing when the run must end
// (the reason has been shown already).
std::unique_ptr<MainScreen> Main(AppContext& ctx, const StartupSteps& steps);
