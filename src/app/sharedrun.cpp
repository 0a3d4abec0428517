/*
 * Picks the installation for a run that holds a set-aside group: the requested home is checked
 * with the group taken up, then either the environment is cleaned for a trusted home or the group
 * is dropped for good.
 */
#include "app/sharedrun.h"
#include "frame/homelayout.h"
#include "frame/privilege.h"
#include "frame/settingsstore.h"

#include <cstdlib>

namespace {

QString requestedHome(const QString& systemHome)
{
    QString home = qEnvironmentVariable("QX_HOME");
    if (home.isEmpty())
        home = settingsstore::get(homesetting::application(), homesetting::section(), homesetting::key());
    return home.isEmpty() ? systemHome : home;
}

}  // namespace

void chooseSharedInstallation(const QString& systemHome)
{
    if (!privilege::held())
        return;
    const QString requested = requestedHome(systemHome);
    // Only the group can look into a shared home.
    if (!privilege::resume())
        std::abort();
    const std::optional<QString> home = privilege::trustedHome(requested, privilege::group());
    // Set aside before either branch, so cleaning the environment and dropping the group both
    // happen with the user's effective group.
    privilege::setAside();
    if (!home) {
        if (!privilege::dropForGood())
            std::abort();
        return;
    }
    privilege::cleanEnvironment(*home);
}
