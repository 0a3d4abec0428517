#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The users of the menu database: their groups and the hashes of their passwords.
namespace menuusers {

struct MenuUser {
    QString userId;
    QString groupId;
    QString passwordHash;  // empty when the user has no password to sign in with
};

// The user's row; nothing in `user` when there is no such user.
bool find(const QSqlDatabase& menu, const QString& userId, std::optional<MenuUser>& user, Failure& failure);

// Adds a user with a group and a password hash; fails when the user exists.
bool add(const QSqlDatabase& menu, const MenuUser& user, Failure& failure);

// Replaces the password hash of an existing user, and the group when `groupId` is not empty.
bool setPassword(const QSqlDatabase& menu, const QString& userId, const QString& groupId, const QString& passwordHash,
                 Failure& failure);

// Removes a user with the password hash; fails when there is no such user.
bool remove(const QSqlDatabase& menu, const QString& userId, Failure& failure);

}  // namespace menuusers
