#include "db/maindbcheck.h"
#include "db/sqlexec.h"

#include <QSqlQuery>

namespace {

const QString kProbe = QStringLiteral("SELECT COUNT(*) FROM xxPARAM");

// SQLite's result codes for a file another connection holds: SQLITE_BUSY, SQLITE_LOCKED.
bool heldByAnother(const QSqlDatabase& db, const Failure& failure)
{
    return db.driverName() == QStringLiteral("QSQLITE") && (failure.code == 5 || failure.code == 6);
}

}  // namespace

MainDbState checkMainDatabase(const QSqlDatabase& db, Failure& failure)
{
    // Counting walks the table's pages, so a file cut short fails here and not later.
    QSqlQuery query;
    if (!sqlexec::run(db, kProbe, query, failure))
        return heldByAnother(db, failure) ? MainDbState::Busy : MainDbState::Unusable;
    if (query.next())
        return MainDbState::Usable;
    failure = sqlexec::failureOf(query.lastError(), kProbe);
    return MainDbState::Unusable;
}
