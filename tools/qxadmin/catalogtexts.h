#pragma once
#include "values/failure.h"

#include <QList>
#include <QPair>
#include <QString>

class AppContext;

// The message catalogue an installation starts with: a Traditional Chinese text for every
// message identifier the program looks up.
namespace catalogtexts {

QList<QPair<QString, QString>> defaults();

// Creates the catalogue file when missing and adds the identifiers it lacks; texts an
// installation has changed are kept.
bool write(AppContext& ctx, const QString& file, Failure& failure);

}  // namespace catalogtexts
