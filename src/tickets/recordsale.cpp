#include "tickets/recordsale.h"
#include "frame/appcontext.h"
#include "frame/crashpoint.h"
#include "frame/errlog.h"
#include "db/numbering.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/storeannouncement.h"
#include "tickets/hqoutbox.h"
#include "values/salelimits.h"
#include "values/ticketrange.h"
#include "tickets/ticketrows.h"
#include "tickets/tkhwrite.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// A series that keeps returning numbers already used is moved past them after each collision, so a draw repeats only
// when another writer took the number between the two; the bound only keeps a broken series from being asked for ever.
constexpr int kMaxDraws = 100;

enum class Draw { Drawn, Failed, Error };

// The highest number of the month's series that TK_H holds, whoever drew it (in a database shared by several stores,
// every store's own series); 0 when none. Numbers read as numberText writes them: month + "-" + 3 digits, or month +
// the number from 1000 on. Longer texts are larger numbers, and at one length the digits-only form sorts last.
bool highestUsedNumber(const QSqlDatabase& db, const QString& month, long long& highest, Failure& failure)
{
    highest = 0;
    QSqlQuery query;
    if (!sqlexec::run(db,
                      QStringLiteral("Select TKBatch From TK_H Where TKBatch Like ") + QuotStr(month + QLatin1Char('%'))
                          + QStringLiteral(" Order By len(TKBatch) Desc, TKBatch Desc"),
                      query, failure))
        return false;
    while (query.next()) {
        const QString tail = query.value(0).toString().mid(month.size());
        bool number = false;
        const long long value = (tail.startsWith(QLatin1Char('-')) ? tail.mid(1) : tail).toLongLong(&number);
        if (number && value > 0) {
            highest = value;
            return true;
        }
    }
    return true;
}

// Draws sale numbers until one is not yet in TK_H.
Draw drawSaleNumber(AppContext& ctx, const QSqlDatabase& db, QString& saleNo, Failure& failure)
{
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        long long number = 0;
        if (!drawNumber(ctx, db, QStringLiteral("TK"), month, number, saleNo, &failure))
            // A cause the clerk can act on is told as such; any other stays the numbering's failure.
            return failure.cause == FailureCause::None || failure.cause == FailureCause::Database ? Draw::Failed : Draw::Error;
        QSqlQuery query;
        if (!sqlexec::run(db, QStringLiteral("Select tkbatch From tk_h") + QStringLiteral(" WHERE TKBatch = ") + QuotStr(saleNo),
                          query, failure))
            return Draw::Error;
        if (!query.next())
            return Draw::Drawn;
        query.finish();
        long long highest = 0;
        if (!highestUsedNumber(db, month, highest, failure)
            || !passUsedNumbers(db, QStringLiteral("TK"), month, highest, failure))
            return Draw::Error;
    }
    WriteErrLog(ctx, QStringLiteral("ExecAddNew"),
                Failure::of(0,
                            QStringLiteral("numbering series TK/") + month + QStringLiteral(" gave ") + QString::number(kMaxDraws)
                                + QStringLiteral(" sale numbers that TK_H already holds; the last was ") + saleNo));
    return Draw::Failed;
}

}  // namespace

RecordOutcome recordSale(AppContext& ctx, const QSqlDatabase& db, TKHRecord& record, const QString& tkHost, int seqLens,
                         EntryCheck* refusal, const SaleProgress& progress, KeptAnnouncement* announcement)
{
    Failure failure;
    // The failure, recorded already, goes to the caller to show.
    const auto handOut = [&] {
        if (refusal) {
            *refusal = EntryCheck();
            refusal->failure = failure;
        }
        return RecordOutcome::WriteFailed;
    };
    const auto failed = [&](const QString& procName) {
        recordFailure(ctx, procName, failure);
        return handOut();
    };
    QString saleNo;
    switch (drawSaleNumber(ctx, db, saleNo, failure)) {
    case Draw::Failed:
        return RecordOutcome::NumberingFailed;
    case Draw::Error:
        return failed(QStringLiteral("ExecAddNew"));
    case Draw::Drawn:
        break;
    }
    TKHRecord sale = record;
    sale.TKBatch = saleNo;

    TransactionGuard tx(db);
    if (!tx.begin(failure, true))
        return failed(QStringLiteral("ExecAddNew"));
    SaleEntry entry;
    entry.type = sale.TKType;
    entry.noB = sale.TKNoB;
    entry.noE = sale.TKNoE;
    entry.tkHost = tkHost;
    entry.seqLens = seqLens;
    const EntryCheck check = saleCheckUnderLock(ctx, db, entry);
    if (!check.ok) {
        if (refusal)
            *refusal = check;
        // A failed statement was reported by the check itself.
        return check.message.isEmpty() ? RecordOutcome::WriteFailed : RecordOutcome::Refused;
    }
    sale.CSNO = check.csno;
    sale.TKCount = check.count;
    const std::optional<Money> amount = sale.TKPrice.times(sale.TKCount);
    if (const std::optional<LimitRefusal> beyond = beyondColumnLimits(sale.TKPrice, amount)) {
        if (refusal) {
            *refusal = EntryCheck();
            refusal->message = beyond->message;
            refusal->focus = beyond->focus;
        }
        return RecordOutcome::Refused;
    }
    sale.TKAmt = *amount;
    if (!ADD_TK_H(ctx, sale, db, &failure))
        return handOut();
    crashpoint::reach("sale-header-written");  // crash tests (QX_CRASH_AT): the sale's row in, no ticket yet
    // The check counted the range (at least one ticket); a first number shorter than its tail has no numbers.
    const std::optional<TicketNumbers> numbers = TicketNumbers::of(sale.TKNoB, seqLens);
    if (!numbers) {
        failure =
            Failure::of(failurecode::kInvalidCall, QStringLiteral("Invalid procedure call or argument: ") + sale.TKNoB.text());
        return failed(QStringLiteral("ExecAddNew"));
    }
    if (!writeTicketRows(ctx, db, ticketRowOf(sale), *numbers, sale.TKCount, progress, failure))
        return failed(QStringLiteral("ADD_TK_I"));
    if (announcement && sale.RNo > 0) {
        if (!hqoutbox::queue(ctx, db, QStringLiteral("TK_ADD"), sale.TKBatch, sale.StoreID, tkAddData(sale, announcement->shown),
                             announcement->seqNo, failure))
            return failed(QStringLiteral("ExecAddNew"));
    }
    crashpoint::reach("sale-before-commit");  // crash tests (QX_CRASH_AT): all written, nothing committed
    if (!tx.commit(failure))
        return failed(QStringLiteral("ExecAddNew"));
    record = sale;
    return RecordOutcome::Recorded;
}
