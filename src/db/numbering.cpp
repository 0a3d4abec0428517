/*
 * Draws the next number of a series, named by a code and a period, by one of three paths chosen
 * from the connection's dialect. The first is a table path that reads and advances the series row
 * of xxNO inside a write-locked transaction. The second calls a stored procedure with output
 * parameters over ODBC. The third reads the row returned by the getnonext function. drawNumber
 * picks the path, and basADODB_getXXNo hands it the main connection; a failure is logged, given a
 * message in ctx.gMsg and copied to `why`. passUsedNumbers moves a series forward past numbers
 * that were already used.
 */
#include "db/numbering.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/aplog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

QString numberText(const QString& period, long long number)
{
    // Up to 999 the number is padded to three digits after a dash; from 1000 it follows the period
    // directly. For example, period "A" with 7 gives "A-007", 999 gives "A-999" and 1000 gives
    // "A1000".
    if (number > 999)
        return period + QString::number(number);
    return period + QLatin1Char('-') + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

namespace {

QString seriesMessage(const QString& head, const QString& code, const QString& period)
{
    // With head "H", code "X" and period "P" this gives "HNoCode:X/NoBy:P".
    return head + QStringLiteral("NoCode:") + code + QStringLiteral("/NoBy:") + period;
}

// Table path: read and advance the series row inside a transaction that holds the write
// lock from its start, so concurrent drawers queue instead of reading the same NoNext.
bool getNoMDB(AppContext& ctx, const QSqlDatabase& db, const QString& code, const QString& period, long long& number,
              QString& text, Failure& failure)
{
    // While the transaction is still open, the guard's destructor rolls it back on every early
    // exit, so a failed step leaves the series row as it was.
    TransactionGuard tx(db);
    const QString where = QStringLiteral(" Where NoCode = ") + QuotStr(code) + QStringLiteral("   And NoBy = ") + QuotStr(period);
    const QString now = QuotDate(dialectOf(db), QDateTime::currentDateTime());
    QSqlQuery query;
    // Passing true asks for the write lock at the start, which on SQLite is BEGIN IMMEDIATE.
    bool ok = tx.begin(failure, true) && sqlexec::run(db, QStringLiteral("Select NoNext From xxNO") + where, query, failure);
    if (ok) {
        if (query.next()) {
            // The stored NoNext is the number handed out, and the row keeps the one after it:
            // NoNext 5 returns 5 and stores 6.
            number = query.value(0).toLongLong();
            // The select's result is released before the update is run on the same connection.
            query.finish();
            ok = sqlexec::exec(db,
                               QStringLiteral("Update xxNO Set NoNext = ") + QString::number(number + 1)
                                   + QStringLiteral(", UpdDate = ") + now + where,
                               failure);
        } else {
            query.finish();
            // A series without a row starts at 1, so its new row is stored with NoNext 2 straight
            // away.
            number = 1;
            ok = sqlexec::exec(db,
                               QStringLiteral("Insert Into xxNO (NoCode, NoBy, NoNext, FileDate, UpdDate) Values (")
                                   + QuotStr(code) + QStringLiteral(", ") + QuotStr(period) + QStringLiteral(", 2, ") + now
                                   + QStringLiteral(", ") + now + QStringLiteral(")"),
                               failure);
        }
    }
    // Commit runs only when every earlier step succeeded; otherwise the guard rolls back.
    ok = ok && tx.commit(failure);
    if (!ok) {
        WriteErrLog(ctx, QStringLiteral("getNoMDB"), failure);
        return false;
    }
    text = numberText(period, number);
    return true;
}

// Stored-procedure path of server databases reached through ODBC.
bool getNoNext(AppContext& ctx, const QSqlDatabase& db, const QString& code, const QString& period, long long& number,
               QString& text, Failure& failure)
{
    // ODBC call syntax with four placeholders: code and period go in, and the text and the number
    // come back.
    const QString call = QStringLiteral("{call getNoNext(?, ?, ?, ?)}");
    QSqlQuery query(db);
    if (!query.prepare(call)) {
        failure = sqlexec::failureOf(query.lastError(), call);
        WriteErrLog(ctx, QStringLiteral("getNoNext"), failure);
        return false;
    }
    query.bindValue(0, code);
    query.bindValue(1, period);
    // The output parameters are typed by their starting values: a string for the text and an
    // integer for the number.
    query.bindValue(2, QString(), QSql::Out);
    query.bindValue(3, 0, QSql::Out);
    if (!query.exec()) {
        failure = sqlexec::failureOf(query.lastError(), call);
        WriteErrLog(ctx, QStringLiteral("getNoNext"), failure);
        return false;
    }
    // On this path the text comes from the procedure, not from numberText.
    text = query.boundValue(2).toString();
    number = query.boundValue(3).toLongLong();
    return true;
}

}  // namespace

bool basADODB_getXXNo(AppContext& ctx, const QString& code, const QString& period, long long& number, QString& text, Failure* why)
{
    return drawNumber(ctx, ctx.gConn, code, period, number, text, why);
}

bool drawNumber(AppContext& ctx, const QSqlDatabase& db, const QString& code, const QString& period, long long& number,
                QString& text, Failure* why)
{
    Failure failure;
    // Copies the collected failure to `why`, when the caller gave one, and yields false. When a
    // path returned no row, that failure is still the default one.
    const auto failed = [&] {
        if (why)
            *why = failure;
        return false;
    };
    const Dialect& d = dialectOf(db);
    const QString progId = ctx.exeName;
    // SQLite has no stored procedures: it takes the table path under a write lock.
    if (d.dbType == QStringLiteral("SQLITE") || (d.nowSql == QStringLiteral("now()") && d.dateQuote != QStringLiteral("'"))) {
        // Besides SQLite, a dialect whose now is "now()" but whose dates are not quoted with an
        // apostrophe also takes this path.
        if (getNoMDB(ctx, db, code, period, number, text, failure))
            return true;
        // This failure goes to the application log on `db`; getNoMDB has already written the
        // database error to the error log.
        ctx.gMsg = seriesMessage(QStringLiteral("編號程序錯誤-"), code, period);
        writeAPLogOn(ctx, db, progId, QStringLiteral("getNoMDB"), ctx.gMsg);
        return failed();
    }
    if (d.nowSql != QStringLiteral("now()")) {
        // A dialect whose now is not "now()" draws through the stored procedure, and its message
        // goes to the log file.
        if (getNoNext(ctx, db, code, period, number, text, failure))
            return true;
        ctx.gMsg = seriesMessage(QStringLiteral("SQL編號程序錯誤-"), code, period);
        WriteLog(ctx, QStringLiteral("GetNextXXNo:") + ctx.gMsg);
        return failed();
    }
    // What is left is a dialect with "now()" and apostrophe-quoted dates: a function call whose
    // row is read by column name.
    QSqlQuery query;
    const QString sql = QStringLiteral("Select * From getnonext( ") + QuotStr(code) + QStringLiteral(", ") + QuotStr(period)
        + QStringLiteral(" )");
    // A failed statement is written to the error log only; ctx.gMsg is not set on this branch.
    if (!sqlexec::run(db, sql, query, failure)) {
        WriteErrLog(ctx, QStringLiteral("basADODB_getXXNo"), failure);
        return failed();
    }
    if (!query.next()) {
        ctx.gMsg = seriesMessage(QStringLiteral("編號程序錯誤-"), code, period);
        writeAPLogOn(ctx, db, progId, QStringLiteral("getNo_PGSQL"), ctx.gMsg);
        return failed();
    }
    number = query.value(QStringLiteral("pnonext")).toLongLong();
    text = query.value(QStringLiteral("pnonextstr")).toString();
    return true;
}

// The update matches only while NoNext is at or below `highestUsed`, so the series never moves
// back. With highestUsed 40, NoNext 35 becomes 41 and NoNext 50 stays. A missing series row is not
// created, and the call still succeeds.
bool passUsedNumbers(const QSqlDatabase& db, const QString& code, const QString& period, long long highestUsed, Failure& failure)
{
    TransactionGuard tx(db);
    return tx.begin(failure, true)
        && sqlexec::exec(db,
                         QStringLiteral("Update xxNO Set NoNext = ") + QString::number(highestUsed + 1)
                             + QStringLiteral(" Where NoCode = ") + QuotStr(code) + QStringLiteral(" And NoBy = ")
                             + QuotStr(period) + QStringLiteral(" And NoNext <= ") + QString::number(highestUsed),
                         failure)
        && tx.commit(failure);
}
