#pragma once
#include <QString>

class Installation;

// A shared installation: the clerks work in it only through the program, which runs with the
// installation's group (set-group-id); the clerks are not members. Its folders belong to root and
// the group with the set-group-id bit (what the program creates there belongs to the group) and
// are closed to everyone else. The group may read the settings file, the menu database (users,
// password hashes, rights) and the program folder, and read and write the main database, the logs
// and the backups; only root changes the rest.
namespace sharedhome {

// Before the layout: only root may make one; creates the group (a system group) when missing
// and the home folder.
bool prepare(const Installation& installation, const QString& group, QString& error);

// After the layout: creates the logs, and gives everything in the home to root and the group with
// the modes above.
bool share(const Installation& installation, const QString& group, QString& error);

// Gives a secret file in the installation's DAT/ (the headquarters link settings, say) the
// installation's owner, group and secret-file mode: in a shared installation root, its group and
// 0640 (the program, run with the group, reads it; clerks cannot), elsewhere 0600 for its owner.
bool protectSecretFile(const Installation& installation, const QString& file, QString& error);

// A per-user installation: its folders 0700 and its files 0600, for its user alone.
bool keepPrivate(const Installation& installation, QString& error);

}  // namespace sharedhome
