#include "tickets/ticketrows.h"
#include "frame/appcontext.h"
#include "db/sqlexec.h"
#include "tickets/ticketrange.h"
#include "tickets/tkiwrite.h"

#include <algorithm>

bool writeTicketRows(AppContext& ctx, const QSqlDatabase& conn, TKIRecord item, const TicketNumbers& numbers, qint64 count,
                     const SaleProgress& progress, Failure& failure, int rowsPerStatement)
{
    const QString head = tkiInsertHead();
    QString sql;
    qint64 written = 0;
    while (written < count) {
        const qint64 rows = std::min<qint64>(rowsPerStatement, count - written);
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
