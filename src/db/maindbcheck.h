#pragma once
#include "values/failure.h"

#include <QSqlDatabase>

// What a first read of a freshly opened main database found.
enum class MainDbState {
    Usable,
    Busy,      // another program holds the file locked beyond the connection's wait
    Unusable,  // not a database, damaged, or without the program's tables
};

// Reads the parameter table, which start-up reads first and every installation's main
// database holds (the ticket tables may live at headquarters instead). The read settles
// what opening alone does not: SQLite opens any file, even an empty or foreign one, and
// looks at it only when a statement runs. A failure carries the driver's reason.
MainDbState checkMainDatabase(const QSqlDatabase& db, Failure& failure);
