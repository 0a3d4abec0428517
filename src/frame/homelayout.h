#pragma once
#include <QString>

// Where the programs find their parts. The program folder holds what the program only reads (the
// message catalogue, a report template); the home holds DAT/ (settings file, databases) and LOG/.
struct HomeLayout {
    QString programDir;
    QString home;
    // Installed below a system prefix (<prefix>/bin beside <prefix>/share/qm305): the program folder
    // is read-only and shared by every user of the machine.
    bool packaged = false;
};

// The layout for programs started from `executableDir`:
// - in a package (a share/qm305 folder beside the executable's folder), the program folder is that
//   share/qm305; the home is $QX_HOME, else the home the user's settings store names (SYS, QX, Home),
//   else the user's own $XDG_DATA_HOME/qm305 (default ~/.local/share/qm305);
// - elsewhere (a build tree, a copied folder), the home is $QX_HOME with the program folder
//   $QX_HOME/bin, else the executable's folder is the program folder and its parent the home.
HomeLayout resolveHomeLayout(const QString& executableDir);

// The settings-store key that names the home of a packaged installation (a shared one).
namespace homesetting {
QString application();
QString section();
QString key();
}  // namespace homesetting

// A shared installation's home folder carries the set-group-id bit (see qxadmin init --system).
bool isSharedHome(const QString& home);

// What the programs create in an installation gets the mode the installation promises. In a shared
// installation the home folder carries the set-group-id bit, so that what is created in it belongs to
// the clerks' group; the files must then be writable by the group too (logs, database journals) and
// unreadable by anyone else (umask 007). A private home (no access for group and others) keeps every
// new file private (umask 077). Any other home keeps the process umask.
void adoptHomeMask(const QString& home);
