#pragma once
#include "values/failure.h"

#include <QString>
#include <QStringList>

// Copies of whole SQLite databases made with SQLite's online backup, while other connections go on
// working on them, and the check a copy must pass before it is trusted.
namespace sqlitebackup {

// How long a copy waits in all for connections that hold the source or the destination locked.
constexpr int kDefaultWaitMs = 60000;

// Copies the database in `from` into `to` (created when missing). The copy is one snapshot of
// `from`: writers of `from` go on meanwhile, and each of their transactions is in the copy whole
// or not at all. `to` is written in one transaction, so its other connections see it either as it
// was or as the whole copy; it keeps its journal mode (a new file gets a rollback journal, so that
// it is a single file). Opens `from` read-only when `fromReadOnly` (a copy kept aside); a live database
// is opened for writing, so that its write-ahead log is cleaned up when this is the last
// connection. Waits at most `waitMs` for locks held by others.
bool copy(const QString& from, const QString& to, bool fromReadOnly, Failure& failure, int waitMs = kDefaultWaitMs);

// Whether the database in `file`, opened read-only, passes SQLite's integrity check and holds
// every table of `tables`; the reason on one line when it does not.
bool check(const QString& file, const QStringList& tables, Failure& failure, int waitMs = kDefaultWaitMs);

}  // namespace sqlitebackup
