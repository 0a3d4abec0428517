#pragma once
#include <QString>

// What a failure comes down to, as far as the clerk can act on it. Failures of the program's
// own steps have none; a database's failure is read from the driver's code (db/failurecause).
enum class FailureCause {
    None,
    Database,        // a database failure of no cause below
    ReadOnly,        // the database or its folder cannot be written
    Busy,            // another program holds the database or the row
    DiskFull,        // no room left where the database lives
    ConnectionLost,  // the database server went away
    RowGone,         // the row to change was deleted by another workstation
};

// What went wrong inside an operation: the numeric code and description that the
// error file records. Operations report failure by filling one of these and returning.
struct Failure {
    long code = 0;
    QString description;
    FailureCause cause = FailureCause::None;

    static Failure of(long code, const QString& description, FailureCause cause = FailureCause::None)
    {
        return Failure{code, description, cause};
    }
};
