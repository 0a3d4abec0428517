#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class Installation;

// Changes to the users and rights in an installation's menu database. In a shared installation
// only the administrator (root) may make them: the file belongs to root and the clerks' group may
// only read it; a run by anyone else is told so before the database is touched.
bool onMenuDatabase(const Installation& installation, const std::function<bool(const QSqlDatabase&, Failure&)>& change,
                    QString& error);

// Whether the installation's menu database is there to be opened; false with `error` telling a missing one
// ("run qxadmin init first") from one this user may not read.
bool menuDatabaseThere(const Installation& installation, QString& error);
