/*
 * Turns a RequestPlan into an HqOutcome. run opens the connection the job needs, calls the
 * matching sales, lockout, secret or query function, and sets the outcome's store from the plan.
 * After a kDatabase failure it probes the connection so that a dead one is reopened at the next
 * request. The service's connection lives in m_ctx.gConn, where the sales functions expect it. The
 * read-only connection is kept apart and checked for write rights once.
 */
#include "hqd/requestrunner.h"
#include "db/connection.h"
#include "db/connstring.h"
#include "db/lockouts.h"
#include "db/readonlyquery.h"
#include "db/storesecrets.h"
#include "hqd/hqsales.h"
#include "hqd/readonlyselect.h"
#include "hqd/storeidentities.h"

#include <QDateTime>

namespace {

HqOutcome unreachable(const QString& detail)
{
    // kDatabase lets run probe the connection after a failed open as after any other database
    // failure.
    return HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("無法連線到總部票券資料庫,未儲存任何資料,請稍後再送"), detail);
}

}  // namespace

RequestRunner::RequestRunner(const HqdConfig& config)
    : m_database(config.database)
    , m_reader(config.reader)
    , m_readerConfigured(config.select.readerConfigured)
    , m_maxReplyChars(config.maxReplyChars)
{
    m_ctx.exeName = QStringLiteral("qxhqd");
    m_ctx.unattended = true;
    // The database layer masks this password wherever a failure quotes it.
    m_ctx.gDBPwd = m_database.password;
}

RequestRunner::~RequestRunner()
{
    // close is safe on connections never opened or already dropped, since open and close both go
    // through the same connection helpers.
    close();
}

void RequestRunner::close()
{
    // The next request opens both connections again, because openWriter and openReader test
    // isOpen.
    closeConnection(m_ctx.gConn);
    closeConnection(m_readerDb);
}

bool RequestRunner::openWriter(HqOutcome& failure)
{
    // An open connection is reused and `failure` is left untouched. Callers pass the outcome
    // itself, so only a failed open replaces it.
    if (m_ctx.gConn.isOpen())
        return true;
    if (!ConnectADO(m_ctx, m_database.cntStr(), m_ctx.gConn, m_database.statementTimeoutSecs)) {
        // The password is masked so that the detail, which may be logged, does not carry it.
        failure = unreachable(QStringLiteral("cannot open ") + connstring::masked(m_database.cntStr(), {m_database.password}));
        return false;
    }
    return true;
}

bool RequestRunner::openReader(HqOutcome& failure)
{
    if (m_readerDb.isOpen())
        return true;
    if (!ConnectADO(m_ctx, m_reader.cntStr(), m_readerDb, m_reader.statementTimeoutSecs)) {
        failure = HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("總部資料庫無法查詢"),
                                    QStringLiteral("cannot open ") + connstring::masked(m_reader.cntStr(), {m_reader.password}));
        return false;
    }
    // An account that could write is not used for queries from the network.
    Failure refusal;
    // The check runs only until one open passes it; later reopens skip it. A failing account is
    // closed again, so every Select reopens and rechecks it. The client gets the same refusal as
    // when no reader is configured.
    if (!m_readerChecked && !readerCannotWrite(m_readerDb, refusal)) {
        closeConnection(m_readerDb);
        failure = HqOutcome::failed(hqstatus::kUnsupported, QStringLiteral("不支援此指令"), refusal.description);
        return false;
    }
    m_readerChecked = true;
    return true;
}

void RequestRunner::dropIfGone(QSqlDatabase& db)
{
    Failure failure;
    // Only an open connection is probed. Closing it lets the next openWriter or openReader connect
    // again.
    if (db.isOpen() && !connectionAnswers(db, failure))
        closeConnection(db);
}

HqOutcome RequestRunner::run(const RequestPlan& plan)
{
    // For Job::None the prepared reply goes back as it is. For the other jobs it stays the reply
    // unless openWriter or the job's function replaces it.
    HqOutcome outcome = plan.reply;
    switch (plan.job) {
    case RequestPlan::Job::None:
        return outcome;
    case RequestPlan::Job::AddSale:
        if (openWriter(outcome))
            outcome = addHqSale(m_ctx, plan.sale);
        // The store is set even when the connection could not be opened, so the reply and the log
        // still name the sale's store.
        outcome.store = plan.sale.StoreID;
        break;
    case RequestPlan::Job::DeleteSale:
        if (openWriter(outcome))
            outcome = deleteHqSale(m_ctx, plan.key.tkBatch, plan.key.storeId);
        outcome.store = plan.key.storeId;
        break;
    case RequestPlan::Job::UpdateSale:
        if (openWriter(outcome))
            outcome = updateHqSale(m_ctx, plan.key, plan.sale, plan.boundStore);
        outcome.store = plan.key.storeId;
        break;
    case RequestPlan::Job::CancelSale:
        if (openWriter(outcome))
            outcome = cancelHqSale(m_ctx, plan.cancellation);
        outcome.store = plan.cancellation.sale.storeId;
        break;
    case RequestPlan::Job::CopySale:
        if (openWriter(outcome))
            outcome = hqSaleCopy(m_ctx, plan.key);
        outcome.store = plan.key.storeId;
        break;
    case RequestPlan::Job::KeepLockout: {
        Failure failure;
        // On success the outcome stays plan.reply. The current time is passed along with the
        // lockout's end.
        if (openWriter(outcome)
            && !keepLockout(m_ctx.gConn, plan.lockedAddress, QDateTime::currentSecsSinceEpoch(), plan.lockedUntilSecs, failure))
            outcome = HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("lockout not kept"), failure.description);
        break;
    }
    case RequestPlan::Job::ReadStoreSecrets: {
        QHash<QString, QString> digests;
        Failure failure;
        if (!openWriter(outcome))
            break;
        if (!readStoreSecretHashes(m_ctx.gConn, digests, failure)) {
            outcome = HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("store secrets not read"), failure.description);
            break;
        }
        // The count is the number of stores with a secret: one digest per store key.
        outcome = HqOutcome::done(StoreIdentities::toLines(digests), digests.size());
        break;
    }
    case RequestPlan::Job::Summary:
        if (openWriter(outcome))
            outcome = hqSalesSummary(m_ctx, plan.summary);
        outcome.store = plan.summary.storeId;
        break;
    case RequestPlan::Job::Select:
        // Select returns without the writer's probe below; only the read-only connection is
        // probed.
        if (!m_readerConfigured)
            return HqOutcome::failed(hqstatus::kUnsupported, QStringLiteral("不支援此指令"));
        if (openReader(outcome))
            outcome = readOnlySelect(m_readerDb, plan.query, m_maxReplyChars);
        if (outcome.status == hqstatus::kDatabase)
            dropIfGone(m_readerDb);
        return outcome;
    }
    // For example, if a sale's delete fails with kDatabase because the server went away, gConn is
    // closed here and the next request reconnects.
    if (outcome.status == hqstatus::kDatabase)
        dropIfGone(m_ctx.gConn);
    return outcome;
}
