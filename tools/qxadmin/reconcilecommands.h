#pragma once
#include <QDate>
#include <QString>

class QTextStream;

// Comparing this store's sales with headquarters' copy of them.
namespace reconcilecommands {

struct ReconcileOptions {
    QDate from, to;       // issue dates; a null date leaves that end open
    bool repair = false;  // keep for headquarters (and send) what makes its copy equal to the store's
    QString port;         // of the headquarters service; empty: the usual one
};

// Lists every sale of the period that headquarters lacks, holds and the store does not, or holds otherwise, in a table
// under a title line, then the number of differences. With `repair` the announcements that mend them are kept in the
// outbox in their order and sent. False with a one-line reason when the store's or headquarters' copy could not be
// read; a difference found is no failure.
bool hqReconcile(const ReconcileOptions& options, QTextStream& out, QString& error);

}  // namespace reconcilecommands
