#include "tickets/cancelsale.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/crashpoint.h"
#include "frame/errlog.h"
#include "db/aplog.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "db/writelock.h"
#include "tickets/storeannouncement.h"
#include "tickets/hqoutbox.h"
#include "values/money.h"
#include "values/ticketrange.h"
#include "tickets/ticketuse.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kProcName = QStringLiteral("fmCancelSales_cmdExecCancel_Click");
const QString kCountHead = QStringLiteral("select count(*) as tkCount from tk_i ");

// The ticket rows of the sale's issue batch and sale number from `first` to `last`, compared as texts.
QString rangeOf(const SaleToCancel& sale, const TicketNo& first, const TicketNo& last)
{
    return QStringLiteral(" where csno = ") + QuotStr(sale.csno) + QStringLiteral("  and tkbatch =  ") + QuotStr(sale.tkBatch)
        + QStringLiteral("  and tkno >= ") + QuotStr(first.text()) + QStringLiteral("  and tkno <= ") + QuotStr(last.text());
}

QString usedMessage(qint64 used)
{
    return QStringLiteral("已有") + QString::number(used) + QStringLiteral("張票券被使用,無法取消售出");
}

// The texts of the browse list row that the statements take as numbers.
bool numbersOf(const SaleToCancel& sale, qint64& rno, Money& price, Failure& failure)
{
    bool rnoOk = false;
    rno = sale.rno.trimmed().toLongLong(&rnoOk);
    const std::optional<Money> read = Money::fromText(sale.tkPrice);
    if (rnoOk && read) {
        price = *read;
        return true;
    }
    failure = Failure::of(failurecode::kTypeMismatch,
                          QStringLiteral("Type mismatch: record number '") + sale.rno + QStringLiteral("', price '")
                              + sale.tkPrice + QLatin1Char('\''));
    return false;
}

// The tickets of the range that are sold and used, measured against the count the range asks for: refuses `check`
// when they differ, or when a ticket was used. False when a statement failed.
bool countRange(AppContext& ctx, const QSqlDatabase& db, const SaleToCancel& sale, CancelCheck& check, Failure& failure)
{
    const QString range = rangeOf(sale, check.start, check.end);
    qint64 found = 0, used = 0;
    if (!sqlexec::countOf(db, kCountHead + range, found, failure))
        return false;
    check.outcome = CancelCheck::Accepted;
    if (found != check.count) {
        check.outcome = CancelCheck::Refused;
        check.message = QStringLiteral("票券張數與資料庫中所記錄的張數不同");
        return true;
    }
    if (!sqlexec::countOf(db, kCountHead + range + QStringLiteral("  and ") + usedTicket() + QStringLiteral(" "), used, failure))
        return false;
    if (used != 0) {
        check.outcome = CancelCheck::Refused;
        check.message = usedMessage(used);
    }
    return true;
}

}  // namespace

CancelCheck checkCancel(AppContext& ctx, const QSqlDatabase& db, const SaleToCancel& sale, const QString& startText,
                        const QString& endText, int seqLens)
{
    CancelCheck check;
    check.start = TicketNo(startText);
    check.end = TicketNo(endText);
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

    Failure failure;
    if (!countRange(ctx, db, sale, check, failure)) {
        recordFailure(ctx, kProcName, failure);
        check.failure = failure;
        check.outcome = CancelCheck::Failed;
    }
    return check;
}

CancelCheck cancelTickets(AppContext& ctx, const QSqlDatabase& db, const SaleToCancel& sale, const CancelCheck& range,
                          qint64* announcedSeqNo)
{
    if (announcedSeqNo)
        *announcedSeqNo = 0;
    CancelCheck outcome = range;
    Failure failure;
    const auto failed = [&] {
        recordFailure(ctx, kProcName, failure);
        outcome.failure = failure;
        outcome.outcome = CancelCheck::Failed;
        return outcome;
    };
    if (range.outcome != CancelCheck::Accepted) {
        failure = Failure::of(failurecode::kInvalidCall,
                              QStringLiteral("Invalid procedure call or argument: the range ") + range.start.text()
                                  + QStringLiteral(" - ") + range.end.text() + QStringLiteral(" was not accepted"));
        return failed();
    }
    qint64 rno = 0;
    Money price;
    if (!numbersOf(sale, rno, price, failure))
        return failed();

    TransactionGuard tx(db);
    if (!tx.begin(failure, true))
        return failed();
    // The sale's row is locked first: a deletion or correction of the same sale waits for this one.
    const QString sold = QStringLiteral("select rno, storeid from tk_h where rno = ") + QString::number(rno) + rowLockClause(db);
    std::optional<QSqlRecord> held;
    if (!sqlexec::firstRecord(db, sold, held, failure))
        return failed();
    // Ticket rows without their sale's header would go unnoticed for good.
    if (!held) {
        failure = Failure::of(failurecode::kNoCurrentRecord,
                              QStringLiteral("no sale with this record number [SQL: ") + sold + QLatin1Char(']'),
                              FailureCause::RowGone);
        return failed();
    }
    const QString storeId = held->value(1).toString();
    if (!countRange(ctx, db, sale, outcome, failure))
        return failed();
    if (outcome.outcome != CancelCheck::Accepted)
        return outcome;
    long deleted = 0;
    if (!sqlexec::exec(db,
                       QStringLiteral("delete from tk_i ") + rangeOf(sale, range.start, range.end) + QStringLiteral("  and ")
                           + unusedTicket(),
                       failure, &deleted))
        return failed();
    // A ticket used after the count is spared by the delete: then the range is not cancelled at all.
    if (deleted != range.count) {
        outcome.outcome = CancelCheck::Refused;
        outcome.message = usedMessage(range.count - deleted);
        return outcome;
    }
    crashpoint::reach("cancel-tickets-deleted");  // crash tests (QX_CRASH_AT): the tickets gone, the sale's count not changed
    qint64 remaining = 0;
    if (!sqlexec::countOf(db, kCountHead + rangeOf(sale, sale.tkNoB, sale.tkNoE), remaining, failure))
        return failed();
    const std::optional<Money> amount = price.times(remaining);
    if (!amount) {
        failure = price.overflowTimes(remaining);
        return failed();
    }
    const QString update = QStringLiteral(" update tk_h set tkcount =  ") + QString::number(remaining)
        + QStringLiteral(" , tkamt = ") + amount->text() + QStringLiteral(" , upddate = ") + dialectOf(db).nowSql
        + QStringLiteral(" where rno = ") + QString::number(rno);
    if (!sqlexec::exec(db, update, failure))
        return failed();
    if (!writeAPLogOn(ctx, db, ctx.exeName, QStringLiteral("票券取消售出"),
                      QStringLiteral("票號:") + range.start.text() + QLatin1Char('-') + range.end.text()
                          + QStringLiteral(" 批次號:") + sale.tkBatch + QLatin1Char('/') + sale.csno)) {
        failure =
            Failure::of(failurecode::kProvider, QStringLiteral("the application log row of the cancellation was not written"),
                        FailureCause::Database);
        return failed();
    }
    // Headquarters hears of cancellations of this store's sales, in the same transaction.
    if (announcedSeqNo && !ctx.gStoreID.isEmpty() && storeId == ctx.gStoreID
        && !hqoutbox::queue(ctx, db, QStringLiteral("TK_CAN"), sale.tkBatch, storeId,
                            tkCanData(sale.tkBatch, storeId, range.start, range.end, static_cast<int>(remaining), *amount),
                            *announcedSeqNo, failure))
        return failed();
    crashpoint::reach("cancel-before-commit");  // crash tests (QX_CRASH_AT): all written, nothing committed
    if (!tx.commit(failure))
        return failed();
    return outcome;
}
