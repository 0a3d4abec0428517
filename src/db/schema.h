#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QStringList>

// The tables, indexes and routines the program needs, for the main and the menu database.
// Applying a schema again keeps existing data.
enum class SchemaKind { Main, Menu };
bool applySchema(const QSqlDatabase& db, SchemaKind kind, Failure& failure);
// The tables without which the program cannot work on a database of the kind: what a copy must
// hold before it may replace a live database.
QStringList neededTables(SchemaKind kind);
// Statements of a script, split at ";" outside quotes and $$ bodies; comments dropped.
QStringList splitSqlScript(const QString& script);
