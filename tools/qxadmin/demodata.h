#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>

// What a store's databases hold after some use: ticket types, issued batches, customers,
// stores, menu items, the store's parameters, a few recorded sales, and a user "demo" of
// group "STORE" with every right on QM305 (and the password "demo" for signing in). Rows already present (by their keys) are
// kept, so adding the demo twice changes nothing.
namespace demodata {

inline const QString kUser = QStringLiteral("demo");
inline const QString kGroup = QStringLiteral("STORE");
inline const QString kPassword = QStringLiteral("demo");

bool addToMain(const QSqlDatabase& main, Failure& failure);
bool addToMenu(const QSqlDatabase& menu, const QString& apid, Failure& failure);

}  // namespace demodata
