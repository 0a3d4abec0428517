#pragma once
#include "rightscommands.h"

#include <QString>
#include <optional>

class Installation;

// The users of an installation's menu database, for signing in without the menu program. Only a
// salted hash of a password is stored. Each returns false with a one-line reason in `error`.
namespace usercommands {

// The user's group is the role's when one is given (and the role's group gets its rights unless it
// has them already), else `group`.
bool add(const Installation& installation, const QString& user, const QString& group,
         const std::optional<rightscommands::Role>& role, const QString& password, QString& error);
// Sets a new password, and a new group when `group` is not empty.
bool changePassword(const Installation& installation, const QString& user, const QString& group, const QString& password,
                    QString& error);
bool remove(const Installation& installation, const QString& user, QString& error);

}  // namespace usercommands
