#pragma once
#include <QString>
#include <optional>
#include <sys/types.h>

// The program of a package carries the set-group-id bit and the group of the shared installation,
// so that clerks, who are not members of that group, reach the installation's databases only
// through it. Such a run works with the group on the installation's own files only: the user's
// files (settings store, exports, the report's column snapshot) are read and written with the
// user's own group, and nothing the user controls (the environment, the settings store) chooses
// the installation or its databases.
namespace privilege {

// First thing in main, before any file is touched: when the process was given a group by the
// set-group-id bit, its effective group becomes the real one and the given group is kept aside. It also
// notes the user's file mask, for what is later made in the user's own folders.
void setAside();
// Whether a group is kept aside (and not given up).
bool held();
// The group kept aside.
gid_t group();
// Works with the group kept aside from now on; false when it cannot.
bool resume();
// Gives the kept group up for good: the run goes on as an ordinary run of the user.
bool dropForGood();

// Within its scope the process works with the user's own group and file mask (no change when no group is held).
class AsUser {
public:
    AsUser();
    ~AsUser();
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

private:
    bool m_switched = false;
    mode_t m_mask = 0;
};

// The canonical path of `home` when it is a shared installation that the administrator made for
// `gid`: the folder and every folder above it belong to root and none can be changed by another
// user (a sticky folder such as /tmp aside), the home belongs to root and `gid` and carries the
// set-group-id bit, and its settings file DAT/QXPARAM.INI belongs to root and is not writable by
// the group. Nothing otherwise.
std::optional<QString> trustedHome(const QString& home, gid_t gid);

// Keeps of the environment only what shows a window and speaks the user's language (display,
// authority file, locale, time zone, a plain platform name), sets HOME to the user's own home from
// the password database and QX_HOME to `home`: variables that make Qt, fontconfig or the loader
// read files or load code (QT_*, XDG_*, FONTCONFIG_*, LD_*, ...) are gone before QApplication is built.
void cleanEnvironment(const QString& home);

}  // namespace privilege
