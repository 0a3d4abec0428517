#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class Installation;
class QTextStream;

// The rights of the groups on the program, in an installation's menu database. Each command
// returns false with a one-line reason in `error`.
namespace rightscommands {

// A named set of rights that `qxadmin user add --role` gives the user's group.
struct Role {
    QString name;     // as given on the command line
    QString group;    // the group in the menu database
    QString letters;  // rights on the program, letters of menurights::kRightLetters
};

// "clerk": group CLERK, may run the program, record, correct, query and print sales (no deletion);
// "manager": group MANAGER, every right.
std::optional<Role> role(const QString& name);
QStringList roleNames();

// Inside a change of the menu database: gives the role's group its rights on the program in the
// installation's application system, unless the group has a rights row there already (an
// administrator's change of it stays).
bool grantRole(const QSqlDatabase& menu, const Installation& installation, const Role& role, Failure& failure);

// Writes every rights row, one tab-separated line each (group, application system, program, the
// letters granted) under a title line.
bool list(const Installation& installation, QTextStream& out, QString& error);

// Sets the rights of `group` on the program in the installation's application system to exactly
// `letters` (letters of RADUQP in any order and case; an empty text withholds every right).
bool set(const Installation& installation, const QString& group, const QString& letters, QString& error);

}  // namespace rightscommands
