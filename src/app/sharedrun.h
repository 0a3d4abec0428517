#pragma once
#include <QString>

// For a run that was given the group of a shared installation by the set-group-id bit
// (privilege::setAside() kept it aside), before QApplication is built: decides the installation
// before anything else is read. The home the user asks for ($QX_HOME, else the settings store's
// home, else `systemHome`) is used with the group only when the administrator made it for that
// group (privilege::trustedHome); the environment is then cleaned and QX_HOME names it. Any other
// home is an ordinary run of the user: the group is given up for good. Does nothing when no group
// is kept. The effective group stays the user's; privilege::resume() takes the group up.
void chooseSharedInstallation(const QString& systemHome);
