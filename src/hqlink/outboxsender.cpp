/*
 * Runs background delivery of HQ_OUTBOX rows on a database connection cloned from the main one. A
 * run checks whether anything waits and takes the lease shared by workstations. It then walks the
 * waiting rows past the last seqNo seen, in batches, connecting the unattended link when needed
 * and sending each row's command. A "00" removes the row, and a lasting refusal marks it refused
 * and holds back the rest of that sale. Silence, an unreachable service, an expired budget or
 * lease, or a database failure ends the run. A run that leaves the sending loop aborts its socket
 * and releases the lease.
 */
#include "hqlink/outboxsender.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "hqlink/bassocket.h"
#include "tickets/hqoutbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSet>
#include <QSysInfo>

namespace {

const QString kProcName = QStringLiteral("HqOutbox_Send");
// Rows read at a time.
constexpr int kBatchRows = 100;

const QString kSilent = QStringLiteral("總部系統主機未回應");

qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Clears a flag when the scope ends, however it ends.
class RunningFlag {
public:
    // The flag is set here, so constructing the guard marks the run as started.
    explicit RunningFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
};

}  // namespace

OutboxSender::OutboxSender(AppContext& ctx)
    : m_ctx(ctx)
    , m_connectionName(QStringLiteral("hqoutbox-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
    , m_holder(QStringLiteral("%1/%2/%3")
                   .arg(QSysInfo::machineHostName())
                   .arg(QCoreApplication::applicationPid())
                   .arg(reinterpret_cast<quintptr>(this), 0, 16))
    , m_link(ctx, m_socket)
{
    // Unattended: a reply or socket error ends a wait at once, and refusals are not told to
    // anyone.
    m_link.Unattended = true;
    m_link.ConnectCycles = kConnectCycles;
}

OutboxSender::~OutboxSender()
{
    m_socket.abort();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool OutboxSender::openDatabase(Failure& failure)
{
    // A valid but closed connection is reopened without being cloned again.
    if (m_db.isValid() && m_db.isOpen())
        return true;
    if (!m_db.isValid())
        m_db = QSqlDatabase::cloneDatabase(m_ctx.gConn, m_connectionName);
    if (m_db.open())
        return true;
    failure = Failure::of(failurecode::kProgram, QStringLiteral("HQ_OUTBOX: ") + m_db.lastError().text(), FailureCause::Database);
    return false;
}

void OutboxSender::logFailure(const Failure& failure)
{
    WriteErrLog(m_ctx, kProcName, failure);
}

OutboxSender::Counts OutboxSender::counts()
{
    Failure failure;
    Counts counts;
    if (openDatabase(failure) && hqoutbox::waitingCount(m_db, counts.waiting, failure)
        && hqoutbox::refusedCount(m_db, counts.refused, failure))
        return counts;
    logFailure(failure);
    // Both counts are -1 even when only the second query failed.
    return Counts{-1, -1};
}

bool OutboxSender::refusalStands(const QString& status)
{
    // The data was refused, the command is unknown to the service, or the request was malformed:
    // the same request would be answered the same way.
    return status == QStringLiteral("01") || status == QStringLiteral("02") || status == QStringLiteral("03");
}

bool OutboxSender::holdLease(qint64& leaseUntil, bool& held)
{
    const qint64 now = nowSecs();
    // Example: claimed at now=1000 with 120 s, leaseUntil is 1120. Rows go out without a new claim
    // while leaseUntil - now is over 60, that is until now reaches 1060, and then the lease is
    // claimed again.
    if (held && leaseUntil - now > kLeaseMarginSecs)
        return true;
    Failure failure;
    // A false return is a database failure. A successful claim with held false means another
    // holder has the lease.
    if (!hqoutbox::claimLease(m_db, m_holder, now, kLeaseSecs, held, failure)) {
        logFailure(failure);
        held = false;
        return false;
    }
    leaseUntil = now + kLeaseSecs;
    return held;
}

OutboxSender::Outcome OutboxSender::run(const Target& target, int budgetMs)
{
    Outcome outcome;
    // A run begun from inside this run's waits (sleepCycle runs events) returns ran false.
    if (m_running)
        return outcome;
    const RunningFlag flag(m_running);
    Failure failure;
    if (!openDatabase(failure)) {
        logFailure(failure);
        return outcome;
    }
    QList<OutboxEntry> rows;
    // Nothing waiting needs no lease: an idle store writes nothing.
    if (!hqoutbox::waiting(m_db, 0, 1, rows, failure)) {
        logFailure(failure);
        return outcome;
    }
    if (rows.isEmpty()) {
        outcome.ran = true;
        return outcome;
    }
    qint64 leaseUntil = 0;
    bool held = false;
    if (!holdLease(leaseUntil, held))
        return outcome;
    outcome.ran = true;
    // What was kept after a refusal of its sale stays behind it.
    if (!hqoutbox::holdBehindRefused(m_db, failure)) {
        logFailure(failure);
        outcome.stop = Stop::Database;
        return outcome;
    }
    const QDeadlineTimer deadline(budgetMs);
    // A sale whose announcement headquarters refused: its later ones wait behind it.
    QSet<QString> heldBack;
    // after moves to every row's seqNo, skipped ones included, so the next batch starts past this
    // one.
    qint64 after = 0;
    const auto stop = [&](Stop why) { outcome.stop = why; };
    while (outcome.stop == Stop::None) {
        if (!hqoutbox::waiting(m_db, after, kBatchRows, rows, failure)) {
            logFailure(failure);
            stop(Stop::Database);
            break;
        }
        if (rows.isEmpty())
            break;
        for (const OutboxEntry& row : std::as_const(rows)) {
            after = row.seqNo;
            const QString sale = row.storeId + QLatin1Char(',') + row.tkBatch;
            if (heldBack.contains(sale))
                continue;
            // Checked before each row, so a row already being sent is always finished.
            if (deadline.hasExpired()) {
                stop(Stop::Budget);
                break;
            }
            if (!holdLease(leaseUntil, held)) {
                stop(Stop::Lease);
                break;
            }
            // One connection serves every row while it stays open. A failed connect records the
            // failure on the row and keeps the row.
            if (m_socket.state() != QAbstractSocket::ConnectedState
                && !basSOCKET_Connect_TCPSrv(m_link, target.host, target.port)) {
                if (!hqoutbox::noteFailure(m_ctx, m_db, row.seqNo, m_link.connectFailure(), failure))
                    logFailure(failure);
                stop(Stop::Unreached);
                break;
            }
            // Cleared so that a status left from the previous row cannot be read as this row's
            // answer.
            m_link.ReplyStatus.clear();
            QString reply;
            if (basSOCKET_SEND_TCPCMD(m_link, target.header, row.command, row.data, reply)) {
                if (!hqoutbox::remove(m_db, row.seqNo, failure)) {
                    logFailure(failure);
                    stop(Stop::Database);
                    break;
                }
                ++outcome.delivered;
                outcome.replies.insert(row.seqNo, reply);
                continue;
            }
            // An empty status means no reply arrived. Only "01", "02" or "03" mark the row
            // refused; any other status stops the run like silence.
            const bool answered = !m_link.ReplyStatus.isEmpty() && m_link.ReplyStatus != QStringLiteral("00");
            const QString why = answered ? QStringLiteral("總部拒收(%1): %2").arg(m_link.ReplyStatus, m_link.ReplyText) : kSilent;
            if (!answered || !refusalStands(m_link.ReplyStatus)) {
                // Silence, a busy service or its database failing: sent again later.
                if (!hqoutbox::noteFailure(m_ctx, m_db, row.seqNo, why, failure))
                    logFailure(failure);
                stop(Stop::Silent);
                break;
            }
            if (!hqoutbox::refuse(m_ctx, m_db, row, why, failure)) {
                logFailure(failure);
                stop(Stop::Database);
                break;
            }
            ++outcome.refused;
            outcome.refusals.insert(row.seqNo, m_link.ReplyText);
            // This sale's later rows in this run are skipped, keeping its announcements in order.
            heldBack.insert(sale);
        }
    }
    // The link is not reused across runs; the next run connects again.
    m_socket.abort();
    if (!hqoutbox::releaseLease(m_db, m_holder, failure))
        logFailure(failure);
    return outcome;
}
