#pragma once
#include <QString>

class Installation;

// A shared installation: the clerks of one group work in it, nobody else can read it. Its
// folders are owned by root and the group with the set-group-id bit (what the programs create
// there belongs to the group), open to the group; the settings file is readable by the group,
// the databases and logs writable by it.
namespace sharedhome {

// Before the layout: only root may make one; creates the group (a system group) when missing
// and the home folder.
bool prepare(const Installation& installation, const QString& group, QString& error);

// After the layout: gives everything in the home to root and the group with the permissions above.
bool share(const Installation& installation, const QString& group, QString& error);

}  // namespace sharedhome
