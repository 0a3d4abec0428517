#include "tickets/cancelsale.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/aplog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/ticketrange.h"

#include <QSqlQuery>

namespace {

const QString kProcName = QStringLiteral("fmCancelSales_cmdExecCancel_Click");
const QString kCountHead = QStringLiteral("select count(*) as tkCount from tk_i ");

// The ticket rows of the sale's issue batch and sale number from `first` to `last`, compared as texts.
QString rangeOf(const SaleToCancel& sale, const QString& first, const QString& last)
{
    return QStringLiteral(" where csno = ") + QuotStr(sale.csno) + QStringLiteral("  and tkbatch =  ") + QuotStr(sale.tkBatch)
        + QStringLiteral("  and tkno >= ") + QuotStr(first) + QStringLiteral("  and tkno <= ") + QuotStr(last);
}

bool countOf(AppContext& ctx, const QString& sql, qint64& count, Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::run(ctx.gConn, sql, query, failure))
        return false;
    count = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

// The texts of the browse list row that the statements take as numbers.
bool numbersOf(const SaleToCancel& sale, qint64& rno, double& price, Failure& failure)
{
    bool rnoOk = false, priceOk = false;
    rno = sale.rno.trimmed().toLongLong(&rnoOk);
    price = sale.tkPrice.trimmed().toDouble(&priceOk);
    if (rnoOk && priceOk)
        return true;
    failure = Failure::of(13,
                          QStringLiteral("Type mismatch: record number '") + sale.rno + QStringLiteral("', price '")
                              + sale.tkPrice + QLatin1Char('\''));
    return false;
}

}  // namespace

CancelCheck checkCancel(AppContext& ctx, const SaleToCancel& sale, const QString& startText, const QString& endText, int seqLens)
{
    CancelCheck check;
    check.start = startText.trimmed();
    check.end = endText.trimmed();
    const auto refused = [&check](const QString& message) {
        check.outcome = CancelCheck::Refused;
        check.message = message;
        return check;
    };
    if (check.start.isEmpty())
        return refused(QStringLiteral("一定要輸入取消售出票券之起號"));
    if (check.end.isEmpty())
        check.end = check.start;
    if (check.start.size() != check.end.size())
        return refused(QStringLiteral("取消票券起號和取消票券迄號的長度不同"));
    if (check.start > check.end)
        return refused(QStringLiteral("取消票券起號不應該大於取消票券迄號"));
    if (check.start < sale.tkNoB)
        return refused(QStringLiteral("要取消的票券起號不可小於該批票券的起號"));
    if (check.end > sale.tkNoE)
        return refused(QStringLiteral("要取消的票券迄號不可大於該批票券的迄號"));
    // A tail too large to count cannot match the rows found, whatever they are.
    check.count = rangeCount(check.start, check.end, seqLens).value_or(-1);

    const QString range = rangeOf(sale, check.start, check.end);
    qint64 found = 0, used = 0;
    Failure failure;
    if (!countOf(ctx, kCountHead + range, found, failure)) {
        WriteErr(ctx, kProcName, failure);
        check.outcome = CancelCheck::Failed;
        return check;
    }
    if (found != check.count)
        return refused(QStringLiteral("票券張數與資料庫中所記錄的張數不同"));
    if (!countOf(ctx, kCountHead + range + QStringLiteral("  and UStoreID <> '' "), used, failure)) {
        WriteErr(ctx, kProcName, failure);
        check.outcome = CancelCheck::Failed;
        return check;
    }
    if (used != 0)
        return refused(QStringLiteral("已有") + QString::number(used) + QStringLiteral("張票券被使用,無法取消售出"));
    check.outcome = CancelCheck::Accepted;
    return check;
}

bool cancelTickets(AppContext& ctx, const SaleToCancel& sale, const CancelCheck& range)
{
    Failure failure;
    const auto failed = [&] {
        WriteErr(ctx, kProcName, failure);
        return false;
    };
    if (range.outcome != CancelCheck::Accepted) {
        failure = Failure::of(5,
                              QStringLiteral("Invalid procedure call or argument: the range ") + range.start
                                  + QStringLiteral(" - ") + range.end + QStringLiteral(" was not accepted"));
        return failed();
    }
    qint64 rno = 0;
    double price = 0;
    if (!numbersOf(sale, rno, price, failure))
        return failed();

    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure))
        return failed();
    if (!sqlexec::exec(ctx.gConn, QStringLiteral("delete from tk_i ") + rangeOf(sale, range.start, range.end), failure))
        return failed();
    qint64 remaining = 0;
    if (!countOf(ctx, kCountHead + rangeOf(sale, sale.tkNoB, sale.tkNoE), remaining, failure))
        return failed();
    const QString update = QStringLiteral(" update tk_h set tkcount =  ") + QString::number(remaining)
        + QStringLiteral(" , tkamt = ") + plainNumber(double(remaining) * price) + QStringLiteral(" , upddate = ")
        + ctx.dialect.nowSql + QStringLiteral(" where rno = ") + QString::number(rno);
    long updated = 0;
    if (!sqlexec::exec(ctx.gConn, update, failure, &updated))
        return failed();
    // Ticket rows without their sale's header would go unnoticed for good.
    if (updated != 1) {
        failure = Failure::of(3021, QStringLiteral("no sale with this record number [SQL: ") + update + QLatin1Char(']'));
        return failed();
    }
    if (!WriteAPLog(ctx, ctx.exeName, QStringLiteral("票券取消售出"),
                    QStringLiteral("票號:") + range.start + QLatin1Char('-') + range.end + QStringLiteral(" 批次號:")
                        + sale.tkBatch + QLatin1Char('/') + sale.csno)) {
        failure = Failure::of(-2147467259, QStringLiteral("the application log row of the cancellation was not written"));
        return failed();
    }
    if (!tx.commit(failure))
        return failed();
    return true;
}
