#pragma once
#include <QDate>
#include <QString>

class QTextStream;

// Comparing this store's sales with headquarters' copy of them.
namespace reconcilecommands {

struct ReconcileOptions {
    QDate from, to;       // issue dates; a null date leaves that end open
    bool repair = false;  // keep for headquarters (and send) what makes its copy equal to the store's
    bool pull = false;    // take into the store the sales only headquarters holds (after a restore)
    QString port;         // of the headquarters service; empty: the usual one
};

// Lists every sale of the period that headquarters lacks, holds and the store does not, or holds otherwise, in a table
// under a title line, then the number of differences. With `repair` the announcements that mend them are kept in the
// outbox in their order and sent; with `pull` the sales only headquarters holds are copied into the store as
// headquarters holds them (the sales a restore from an older backup lost). False with a one-line reason when the store's or
// headquarters' copy could not be read; a difference found is no failure.
bool hqReconcile(const ReconcileOptions& options, QTextStream& out, QString& error);

}  // namespace reconcilecommands
