#pragma once
#include "values/failure.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// PostgreSQL's COPY, for writing many rows that differ from a stored row in one column only:
// one statement instead of one per row or per group of rows. Only a PostgreSQL connection
// through libpq (QPSQL) offers it.
namespace pgcopy {

bool available(const QSqlDatabase& db);

// What to copy: `count` rows of `table` that repeat, in `columns`, the values of the row whose
// `keyColumn` is `key`, except that `varying` (one of the columns) holds value(i) in row i.
struct LikeRow {
    QString table;
    QStringList columns;
    QString keyColumn;
    qint64 key = 0;
    QString varying;
    std::function<QByteArray(qint64 i)> value;  // UTF-8 text
    qint64 count = 0;
};

// Sends the rows in pieces of bounded size, calling progress(rows sent) after each piece. Runs
// in the connection's open transaction; on failure the server has taken none of the rows.
bool copyLikeRow(const QSqlDatabase& db, const LikeRow& rows, const std::function<void(qint64 sent)>& progress, Failure& failure);

}  // namespace pgcopy
