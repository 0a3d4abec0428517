#include "tickets/ticketrows.h"
#include "frame/appcontext.h"
#include "db/pgcopy.h"
#include "db/sqlexec.h"
#include "tickets/newkey.h"
#include "tickets/ticketrange.h"
#include "tickets/tkiwrite.h"

#include <algorithm>

namespace {

// Rows from..count-1 in statements of kTicketRowsPerStatement rows.
bool writeStatements(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 from,
                     qint64 count, const SaleProgress& progress, Failure& failure)
{
    const QString head = tkiInsertHead();
    QString sql;
    qint64 written = from;
    while (written < count) {
        const qint64 rows = std::min<qint64>(kTicketRowsPerStatement, count - written);
        sql = head;
        for (qint64 i = 0; i < rows; ++i) {
            item.TKNo = numbers.at(written + i);
            if (i > 0)
                sql += QStringLiteral(", ");
            sql += tkiValues(ctx, item);
        }
        if (!sqlexec::exec(conn, sql, failure))
            return false;
        written += rows;
        if (progress)
            progress(written, count);
    }
    return true;
}

// The first row through ADD_TK_I's statement, the others copied from it with their own numbers,
// so that every row holds exactly what that statement wrote, FileDate included.
bool copyRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
              const SaleProgress& progress, Failure& failure)
{
    item.TKNo = numbers.at(0);
    qint64 key = 0;
    if (!insertWithKey(ctx, conn, tkiInsertHead() + tkiValues(ctx, item), key, failure))
        return false;
    if (progress)
        progress(1, count);
    if (key <= 0)
        return writeStatements(ctx, conn, item, numbers, 1, count, progress, failure);
    pgcopy::LikeRow rows;
    rows.table = QStringLiteral("TK_I");
    rows.columns = tkiColumns();
    rows.keyColumn = QStringLiteral("RNo");
    rows.key = key;
    rows.varying = QStringLiteral("TKNo");
    rows.value = [&numbers](qint64 i) { return numbers.at(i + 1).toUtf8(); };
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

bool writeTicketRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& progress, Failure& failure, RowRoad road)
{
    if (road == RowRoad::Fastest && count > 1 && pgcopy::available(conn))
        return copyRows(ctx, conn, item, numbers, count, progress, failure);
    return writeStatements(ctx, conn, item, numbers, 0, count, progress, failure);
}
