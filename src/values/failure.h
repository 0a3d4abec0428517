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

// The codes the error file records for failures that have no code of a driver or the system: the
// numbers the earlier runtime gave the same failures, which the people who read the error file know.
namespace failurecode {
constexpr long kProgram = -1;            // a step of the program's own failed
constexpr long kProvider = -2147467259;  // the database provider failed without a code of its own
constexpr long kInvalidCall = 5;         // invalid procedure call or argument
constexpr long kOverflow = 6;            // a number out of range
constexpr long kTypeMismatch = 13;       // a text that should be a number
constexpr long kFileNotFound = 53;       // a file or resource not found
constexpr long kPathAccess = 75;         // a file or folder that cannot be written
constexpr long kInvalidProperty = 380;   // a setting with a value it cannot take
constexpr long kNoCurrentRecord = 3021;  // a statement that must return a row returned none
constexpr long kObjectClosed = 3704;     // the connection or statement is not open
constexpr long kSocketState = 40006;     // the connection is in the wrong state for the request
}  // namespace failurecode

// What went wrong inside an operation: the numeric code and description that the
// error file records, and the procedure it is recorded under. Operations report failure by
// filling one of these and returning it; the code that called them decides how to show it.
struct Failure {
    long code = 0;
    QString description;
    FailureCause cause = FailureCause::None;
    QString where;  // the procedure the error file names; empty: the operation's own

    bool isEmpty() const { return code == 0 && description.isEmpty(); }

    static Failure of(long code, const QString& description, FailureCause cause = FailureCause::None)
    {
        return Failure{code, description, cause, {}};
    }
};
