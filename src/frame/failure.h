#pragma once
#include <QString>

// What went wrong inside an operation: the numeric code and description that the
// error file records. Operations report failure by filling one of these and returning.
struct Failure {
    long code = 0;
    QString description;

    static Failure of(long code, const QString& description) { return Failure{code, description}; }
};
