#pragma once
#include <QSqlDatabase>

// Registers len(text) and left(text, n) on an open SQLite connection, as the SQL of the
// other database kinds has them.
bool registerSqliteFunctions(QSqlDatabase& db);
