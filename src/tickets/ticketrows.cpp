/*
 * Writes the ticket rows of a sale, and keeps them in step when the sale is corrected.
 * writeTicketRows picks a road. On one road every row goes out as a VALUES list. On the other, the
 * first row goes in through insertWithKey and the rest copy that stored row, changing only TKNo,
 * either by COPY or by INSERT ... SELECT statements. Every road reports through one SaleProgress
 * wrapper, which also reaches a crash point once half the rows are in. followSale rewrites the
 * store and validity date of a sale's rows.
 */
#include "tickets/ticketrows.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/crashpoint.h"
#include "db/pgcopy.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/newkey.h"
#include "values/ticketrange.h"
#include "tickets/tkiwrite.h"

#include <algorithm>

namespace {

// Rows from..count-1, `perStatement` to a statement of head + the rows' texts joined by ", ".
template <typename RowText>
bool writeInStatements(const QSqlDatabase& conn, const QString& head, const QString& tail, qint64 from, qint64 count,
                       int perStatement, const RowText& rowText, const SaleProgress& progress, Failure& failure)
{
    // One buffer is reused and reset to head for each statement, so its size never exceeds
    // perStatement rows.
    QString sql;
    qint64 written = from;
    while (written < count) {
        // The last statement takes what is left. For example, count 12, from 1 and perStatement 5
        // give statements of 5, 5 and 1 rows.
        const qint64 rows = std::min<qint64>(perStatement, count - written);
        sql = head;
        for (qint64 i = 0; i < rows; ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            sql += rowText(written + i);
        }
        sql += tail;
        // A failed statement stops the loop at once; rows from earlier statements are left to the
        // caller's transaction.
        if (!sqlexec::exec(conn, sql, failure))
            return false;
        written += rows;
        // The count reported includes the rows before `from`, so it is measured against the full
        // count.
        if (progress)
            progress(written, count);
    }
    return true;
}

bool writeValueRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 from,
                    qint64 count, const SaleProgress& progress, Failure& failure)
{
    // item is this call's own copy, so setting TKNo for each row does not reach the caller.
    const auto row = [&](qint64 i) {
        item.TKNo = numbers.at(i);
        return tkiValues(dialectOf(conn), item);
    };
    // The tail is empty because the rows' values end the statement.
    return writeInStatements(conn, tkiInsertHead(), QString(), from, count, kValueRowsPerStatement, row, progress, failure);
}

// INSERT INTO TK_I (columns) SELECT t.columns, with the numbers of a VALUES list in TKNo,
// FROM TK_I t, (VALUES ('A00002'), ...) v WHERE t.RNo = key
bool writeCopiedRows(const QSqlDatabase& conn, qint64 key, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& progress, Failure& failure)
{
    const QStringList columns = tkiColumns();
    QStringList picked;
    for (const QString& column : columns)
        picked << (column == QStringLiteral("TKNo") ? QStringLiteral("v.column1") : QStringLiteral("t.") + column);
    const QString head = QStringLiteral("INSERT INTO TK_I (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
        + picked.join(QStringLiteral(", ")) + QStringLiteral(" FROM TK_I t, (VALUES ");
    // Only the row with RNo equal to key is selected, so each VALUES entry adds exactly one row.
    const QString tail = QStringLiteral(") v WHERE t.RNo = ") + QString::number(key);
    const auto row = [&](qint64 i) { return QLatin1Char('(') + QuotStr(numbers.at(i).text()) + QLatin1Char(')'); };
    // Starts at 1 because numbers.at(0) is the first row, already stored under key.
    return writeInStatements(conn, head, tail, 1, count, kCopiedRowsPerStatement, row, progress, failure);
}

bool copyRows(const QSqlDatabase& conn, qint64 key, const TicketNumbers& numbers, qint64 count, const SaleProgress& progress,
              Failure& failure)
{
    pgcopy::LikeRow rows;
    rows.table = QStringLiteral("TK_I");
    rows.columns = tkiColumns();
    rows.keyColumn = QStringLiteral("RNo");
    rows.key = key;
    rows.varying = QStringLiteral("TKNo");
    // COPY numbers its rows from 0, and the first ticket is already stored, hence i + 1 and count
    // - 1.
    rows.value = [&numbers](qint64 i) { return numbers.at(i + 1).text().toUtf8(); };
    rows.count = count - 1;
    return pgcopy::copyLikeRow(
        conn, rows,
        [&](qint64 sent) {
            if (progress)
                progress(1 + sent, count);
        },
        failure);
}

}  // namespace

// Fields not set here keep TKIRecord's defaults. TKDateE takes the sale's valid-until date.
TKIRecord ticketRowOf(const TKHRecord& sale)
{
    TKIRecord item;
    item.CSNO = sale.CSNO;
    item.StoreID = sale.StoreID;
    item.TKDateS = sale.TKDateS;
    item.TKDateE = sale.TKValidDate;
    item.TKBatch = sale.TKBatch;
    item.TKType = sale.TKType;
    item.TKPrice = sale.TKPrice;
    return item;
}

bool writeTicketRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& told, Failure& failure, RowRoad road)
{
    // A count of zero or less writes nothing and counts as success.
    if (count < 1)
        return true;
    // Wraps the caller's progress so that every road reaches the crash point once half the rows
    // are counted; with count 10 it fires from 5 written on.
    const SaleProgress progress = [&told](qint64 written, qint64 all) {
        if (2 * written >= all)
            crashpoint::reach("ticket-rows-half-written");  // crash tests (QX_CRASH_AT): half the rows in, or more
        if (told)
            told(written, all);
    };
    if (road == RowRoad::ValueRows)
        return writeValueRows(ctx, conn, item, numbers, 0, count, progress, failure);
    // The first row by ADD_TK_I's statement: the others repeat what it stored, FileDate included.
    item.TKNo = numbers.at(0);
    // key receives the first row's RNo. A value of 0 or less means no key was read, and the
    // copying roads select their source row by that key.
    qint64 key = 0;
    if (!insertWithKey(ctx, conn, tkiInsertHead() + tkiValues(dialectOf(conn), item), key, failure))
        return false;
    if (progress)
        progress(1, count);
    // Without a key, the remaining rows go out as value rows from index 1, because the first is
    // already written.
    if (key <= 0)
        return writeValueRows(ctx, conn, item, numbers, 1, count, progress, failure);
    // A single ticket needs no copies.
    if (count == 1)
        return true;
    // COPY is used only on the Fastest road and only when pgcopy::available accepts the
    // connection; otherwise the rows are copied with INSERT ... SELECT.
    if (road == RowRoad::Fastest && pgcopy::available(conn))
        return copyRows(conn, key, numbers, count, progress, failure);
    return writeCopiedRows(conn, key, numbers, count, progress, failure);
}

bool followSale(const QSqlDatabase& db, const QString& nowSql, const QString& tkBatch, const QString& storeId,
                const QString& type, const QString& newStoreId, const QString& validDate, Failure& failure)
{
    // Rows are matched by batch, type and the store before the move, so storeId must be the old
    // one. validDate and nowSql are spliced in unquoted and must already be SQL text.
    return sqlexec::exec(db,
                         QStringLiteral("Update TK_I Set StoreID = ") + QuotStr(newStoreId) + QStringLiteral(", TKDateE = ")
                             + validDate + QStringLiteral(", UpdDate = ") + nowSql + QStringLiteral(" Where TKBatch = ")
                             + QuotStr(tkBatch) + QStringLiteral("   and TKType = ") + QuotStr(type)
                             + QStringLiteral("   and StoreID = ") + QuotStr(storeId),
                         failure);
}
