#include "dialogs/fgload.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

namespace {

QString loggedWithSql(const char* name, const QString& sql)
{
    return QLatin1String(name) + QStringLiteral("\npvSQL:") + sql;
}

QStringList recordCells(const QSqlQuery& query, int fields)
{
    QStringList cells;
    cells.reserve(fields);
    for (int i = 0; i < fields; ++i)
        cells.append(fieldText(query.value(i)));
    return cells;
}

// next() also answers false when fetching failed; tell the two apart.
bool fetchFailed(const QSqlQuery& query, const QString& sql, Failure& failure)
{
    if (!query.lastError().isValid())
        return false;
    failure = Failure::of(-2147467259, query.lastError().text() + QStringLiteral(" [SQL: ") + sql + QStringLiteral("]"));
    return true;
}

// Adds the current record and every following one as rows from `at` on (-1: at the end).
bool addRecords(QSqlQuery& query, const QString& sql, FlexGrid& grid, int at, long& count, Failure& failure)
{
    const int fields = query.record().count();
    do {
        grid.addRow(recordCells(query, fields), at < 0 ? -1 : at + int(count));
        ++count;
    } while (query.next());
    return !fetchFailed(query, sql, failure);
}

}  // namespace

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

bool FGLoad(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount)
{
    const QString logged = loggedWithSql("FGLoad", pvSQL);
    Failure failure;
    QSqlQuery query;
    if (!sqlexec::run(ctx.gConn, pvSQL, query, failure)) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    grid.setRedraw(false);
    grid.setRows(FlexGrid::FixedRows);
    bool loaded = false;
    long count = 0;
    bool failed = false;
    if (query.next()) {
        grid.setCols(query.record().count());
        failed = !addRecords(query, pvSQL, grid, -1, count, failure);
        loaded = !failed;
    } else {
        failed = fetchFailed(query, pvSQL, failure);
    }
    query.finish();
    grid.setRedraw(true);
    if (grid.Rows() > FlexGrid::FixedRows)
        grid.setRow(FlexGrid::FixedRows);
    if (failed)
        WriteErr(ctx, logged, failure);
    if (recCount)
        *recCount = count;
    return loaded;
}

bool FGLoadRow(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount)
{
    const QString logged = QStringLiteral("basADOFG_FGLoadRow");
    const int current = grid.Row();
    if (current < FlexGrid::FixedRows)
        return false;
    Failure failure;
    QSqlQuery query;
    if (!sqlexec::run(ctx.gConn, pvSQL, query, failure)) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    if (!query.next()) {
        if (fetchFailed(query, pvSQL, failure))
            WriteErr(ctx, logged, failure);
        return false;
    }
    grid.setRedraw(false);
    grid.RemoveItem(current);
    long count = 0;
    const bool ok = addRecords(query, pvSQL, grid, current, count, failure);
    query.finish();
    grid.setRow(current + int(count) - 1);
    grid.setRedraw(true);
    if (!ok) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    if (recCount)
        *recCount = count;
    return true;
}

bool FGLoad_NoRedraw(AppContext& ctx, FlexGrid& pFG, const QString& pvSQL, long* pvRecCount)
{
    const QString logged = loggedWithSql("FGLoad_NoRedraw", pvSQL);
    Failure failure;
    QSqlQuery query;
    if (!sqlexec::run(ctx.gConn, pvSQL, query, failure)) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    const int row = pFG.Row();
    pFG.setRows(FlexGrid::FixedRows);
    if (!query.next()) {
        if (fetchFailed(query, pvSQL, failure))
            WriteErr(ctx, logged, failure);
        return false;
    }
    pFG.setRedraw(false);
    long count = 0;
    const bool ok = addRecords(query, pvSQL, pFG, -1, count, failure);
    query.finish();
    if (row >= FlexGrid::FixedRows && row < pFG.Rows())
        pFG.setRow(row);
    pFG.setRedraw(true);
    if (!ok) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    if (pvRecCount)
        *pvRecCount = count + 1;
    return true;
}
