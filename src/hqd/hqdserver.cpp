#include "hqd/hqdserver.h"
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/lockouts.h"
#include "db/storesecrets.h"
#include "hqd/requestrunner.h"
#include "hqd/servicelog.h"
#include "hqd/session.h"
#include "hqd/tlslistener.h"
#include "protocol/framecodec.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>

HqdServer::HqdServer(const HqdConfig& config, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_listener(new TlsListener(this))
{
    m_clock.start();
    m_listener->setMaxPendingConnections(m_config.maxClients);
    // Connections arriving faster than they are taken wait in the system's queue; a full queue drops a store's SYN
    // and costs it a second before it tries again. The system caps the queue at net.core.somaxconn.
    m_listener->setListenBacklogSize(4096);
    connect(m_listener, &QTcpServer::newConnection, this, &HqdServer::accept);
    for (int i = 0; i < m_config.connections; ++i) {
        Worker worker;
        worker.thread = new QThread(this);
        worker.thread->setObjectName(QStringLiteral("hqd-db-%1").arg(i));
        worker.context = new QObject;
        worker.context->moveToThread(worker.thread);
        worker.runner = std::make_unique<RequestRunner>(m_config);
        worker.thread->start();
        m_workers.push_back(std::move(worker));
    }
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, &HqdServer::stopWorkers);
    // A secret made or revoked at headquarters takes effect without a restart.
    m_refresh.setInterval(m_config.secretRefreshSecs * 1000);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        // A database that does not answer gets one reading at a time, not a queue of them.
        if (m_refreshing)
            return;
        m_refreshing = true;
        RequestPlan read;
        read.job = RequestPlan::Job::ReadStoreSecrets;
        submit(nullptr, read);
    });
}

HqdServer::~HqdServer()
{
    stopWorkers();
}

bool HqdServer::listen(QString& error)
{
    if (m_listener->listen(m_config.address, m_config.port)) {
        loadKept();
        m_refresh.start();
        return true;
    }
    error = QStringLiteral("cannot listen on %1 port %2: %3")
                .arg(m_config.address.toString())
                .arg(m_config.port)
                .arg(m_listener->errorString());
    return false;
}

quint16 HqdServer::port() const
{
    return m_listener->serverPort();
}

namespace {

// A client that is not served: it hears why in one reply, the log says so, and the connection ends.
void turnAway(QTcpSocket* socket, const QString& logged, const QString& status, const QString& text)
{
    servicelog::write(servicelog::Level::Warning,
                      servicelog::field(QStringLiteral("peer"), socket->peerAddress().toString())
                          + servicelog::field(QStringLiteral("closed"), logged));
    socket->write(framecodec::encodeReply(kHqHeader, QStringLiteral("TCPCNT"), status, 0, text));
    socket->disconnectFromHost();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

}  // namespace

void HqdServer::accept()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
        if (m_stopping) {
            turnAway(socket, QStringLiteral("no room"), hqstatus::kBusy, QStringLiteral("總部TCP通訊服務忙碌中,請稍後再試"));
            continue;
        }
        if (clientsFrom(socket->peerAddress()) >= m_config.maxClientsPerAddress) {
            turnAway(socket, QStringLiteral("too many connections from the address"), hqstatus::kBusy,
                     QStringLiteral("同一位址的連線過多,請稍後再試"));
            continue;
        }
        // An address whose connection made room a moment ago is not let in again at once: a crowd of reconnecting
        // clients would otherwise turn the places over faster than a store can greet.
        if (coolingDown(socket->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (lockedOut(socket->peerAddress())) {
            turnAway(socket, QStringLiteral("locked out"), hqstatus::kAccess, QStringLiteral("存取碼錯誤次數過多,請稍後再試"));
            continue;
        }
        // Connections that never greeted cannot keep a store out: the oldest of them makes room.
        if (clients() >= m_config.maxClients && !makeRoom()) {
            turnAway(socket, QStringLiteral("no room"), hqstatus::kBusy, QStringLiteral("總部TCP通訊服務忙碌中,請稍後再試"));
            continue;
        }
        auto* session = new Session(socket, *this);
        m_sessions.insert(session);
        connect(session, &Session::ended, this, &HqdServer::sessionEnded);
    }
}

bool HqdServer::makeRoom()
{
    // A connection that has sent nothing goes first, then the one quiet the longest: a store begins its handshake as
    // it connects and greets within milliseconds, while a silent or trickling client shows no such progress.
    const auto goesBefore = [](const Session* a, const Session* b) {
        if (a->sentAnything() != b->sentAnything())
            return !a->sentAnything();
        return a->quietMs() > b->quietMs();
    };
    Session* victim = nullptr;
    for (Session* session : std::as_const(m_sessions))
        if (!session->greeted() && !session->busy() && (!victim || goesBefore(session, victim)))
            victim = session;
    if (!victim)
        return false;
    victim->drop(QStringLiteral("made room for a new connection"));
    // Only a client that connected and said nothing waits before it may connect again; one that had begun (a store
    // whose handshake the service was too busy to finish, say) may try again at once.
    if (victim->sentAnything())
        return clients() < m_config.maxClients;
    constexpr qsizetype kMostCooling = 10000;
    if (m_coolingUntil.size() >= kMostCooling)
        m_coolingUntil.removeIf([now = m_clock.elapsed()](const auto& entry) { return entry.value() <= now; });
    m_coolingUntil.insert(victim->peer(), m_clock.elapsed() + qint64(m_config.greetingTimeoutSecs) * 1000);
    return clients() < m_config.maxClients;
}

void HqdServer::loadKept()
{
    // The lockouts of an earlier run of the service hold on; a database that cannot say which only loses them. Without
    // the stores' secrets no store greets by name until they are read again.
    AppContext ctx;
    ctx.exeName = QStringLiteral("qxhqd");
    ctx.unattended = true;
    ctx.gDBPwd = m_config.database.password;
    QSqlDatabase db;
    QHash<QString, qint64> untilSecs;
    QHash<QString, QString> digests;
    Failure failure;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const bool opened = ConnectADO(ctx, m_config.database.cntStr(), db);
    if (!opened || !readLockouts(db, now, untilSecs, failure))
        servicelog::write(servicelog::Level::Warning,
                          servicelog::field(QStringLiteral("lockouts"), QStringLiteral("not read: ") + failure.description));
    if (opened && readStoreSecretHashes(db, digests, failure))
        takeStoreSecrets(digests);
    else
        servicelog::write(servicelog::Level::Warning,
                          servicelog::field(QStringLiteral("store_secrets"), QStringLiteral("not read: ") + failure.description));
    closeConnection(db);
    for (auto it = untilSecs.cbegin(); it != untilSecs.cend(); ++it)
        m_wrongCodes[it.key()].lockedUntilMs = m_clock.elapsed() + (it.value() - now) * 1000;
}

void HqdServer::takeStoreSecrets(const QHash<QString, QString>& digests)
{
    if (digests == m_identities.digests())
        return;
    m_identities.replace(digests);
    servicelog::write(servicelog::Level::Info,
                      servicelog::field(QStringLiteral("store_secrets"), QString::number(digests.size())));
    for (Session* session : std::as_const(m_sessions))
        if (!session->boundStore().isEmpty() && m_identities.digestOf(session->boundStore()) != session->boundDigest())
            session->drop(QStringLiteral("store secret changed or revoked"));
}

QDate HqdServer::today()
{
    const qint64 now = m_clock.elapsed();
    if (m_todayReadMs < 0 || now - m_todayReadMs >= 1000) {
        m_today = QDate::currentDate();
        m_todayReadMs = now;
    }
    return m_today;
}

bool HqdServer::coolingDown(const QHostAddress& peer)
{
    const auto found = m_coolingUntil.find(peer.toString());
    if (found == m_coolingUntil.end())
        return false;
    if (m_clock.elapsed() < found.value())
        return true;
    m_coolingUntil.erase(found);
    return false;
}

int HqdServer::clientsFrom(const QHostAddress& peer) const
{
    const QString address = peer.toString();
    return int(std::count_if(m_sessions.cbegin(), m_sessions.cend(),
                             [&address](const Session* session) { return session->peer() == address; }));
}

bool HqdServer::lockedOut(const QString& key)
{
    const auto found = m_wrongCodes.find(key);
    if (found == m_wrongCodes.end() || found->lockedUntilMs < 0)
        return false;
    if (m_clock.elapsed() < found->lockedUntilMs)
        return true;
    m_wrongCodes.erase(found);
    return false;
}

void HqdServer::wrongAccessCode(const QHostAddress& peer, const QString& store)
{
    countWrong(peer.toString(), m_config.maxWrongCodes);
    // The store's own count is higher than an address's: one address guessing cannot lock a store out of its others.
    if (!store.isEmpty())
        countWrong(storeKey(store), m_config.maxWrongPerStore);
}

void HqdServer::countWrong(const QString& key, int limit)
{
    // A flood of addresses or names cannot grow the table without end: the counts of those not locked
    // out are forgotten first.
    constexpr qsizetype kMostKeys = 10000;
    if (m_wrongCodes.size() >= kMostKeys)
        m_wrongCodes.removeIf([](const auto& entry) { return entry.value().lockedUntilMs < 0; });
    const qint64 now = m_clock.elapsed();
    const qint64 lockout = qint64(m_config.lockoutSecs) * 1000;
    WrongCodes& codes = m_wrongCodes[key];
    if (codes.lockedUntilMs >= 0)
        return;
    // Only wrong codes within one lockout time of each other count together: a clerk who
    // mistypes now and then is never turned away.
    if (codes.count == 0 || now - codes.firstMs > lockout) {
        codes.count = 0;
        codes.firstMs = now;
    }
    if (++codes.count < limit)
        return;
    codes.lockedUntilMs = now + lockout;
    // Kept in the database, so that a restart does not lift it.
    RequestPlan keep;
    keep.job = RequestPlan::Job::KeepLockout;
    keep.lockedAddress = key;
    keep.lockedUntilSecs = QDateTime::currentSecsSinceEpoch() + m_config.lockoutSecs;
    submit(nullptr, keep);
    servicelog::write(
        servicelog::Level::Warning,
        servicelog::field(key.startsWith(QStringLiteral("store ")) ? QStringLiteral("name") : QStringLiteral("peer"), key)
            + servicelog::field(QStringLiteral("lockout"), QString::number(m_config.lockoutSecs) + QStringLiteral("s")));
}

void HqdServer::submit(Session* session, const RequestPlan& plan)
{
    const Job job{session, plan};
    for (size_t i = 0; i < m_workers.size(); ++i) {
        if (m_workers[i].idle) {
            start(i, job);
            return;
        }
    }
    m_waiting.enqueue(job);
}

void HqdServer::start(size_t i, const Job& job)
{
    Worker& worker = m_workers[i];
    worker.idle = false;
    RequestRunner* runner = worker.runner.get();
    QMetaObject::invokeMethod(
        worker.context,
        [this, runner, i, job] {
            const HqOutcome outcome = runner->run(job.plan);
            QMetaObject::invokeMethod(
                this, [this, i, job, outcome] { finished(i, job, outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void HqdServer::finished(size_t i, const Job& job, const HqOutcome& outcome)
{
    if (m_stopped)
        return;
    m_workers[i].idle = true;
    if (!m_waiting.isEmpty())
        start(i, m_waiting.dequeue());
    if (job.plan.job == RequestPlan::Job::ReadStoreSecrets)
        m_refreshing = false;
    if (job.session)
        job.session->replied(job.plan, outcome);
    else if (job.plan.job == RequestPlan::Job::ReadStoreSecrets && outcome.ok())
        takeStoreSecrets(StoreIdentities::fromLines(outcome.text));
    else if (!outcome.ok())
        servicelog::write(servicelog::Level::Error,
                          servicelog::field(QStringLiteral("internal"), outcome.text)
                              + servicelog::field(QStringLiteral("detail"), outcome.detail));
}

void HqdServer::sessionEnded(Session* session)
{
    m_sessions.remove(session);
    session->deleteLater();
    stopWhenDone();
}

void HqdServer::shutdown(int graceMs)
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_listener->close();
    servicelog::write(servicelog::Level::Info, QStringLiteral("stopping: %1 clients").arg(clients()));
    for (Session* session : std::as_const(m_sessions))
        session->closeOrderly();
    m_grace.start(graceMs);
    stopWhenDone();
}

void HqdServer::stopWhenDone()
{
    if (m_stopping && m_sessions.isEmpty())
        stopWorkers();
}

void HqdServer::stopWorkers()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_grace.stop();
    m_refresh.stop();
    for (Worker& worker : m_workers) {
        // The connections close on the thread that opened them.
        // A request the worker is running ends first (its statements are time-limited).
        RequestRunner* runner = worker.runner.get();
        QMetaObject::invokeMethod(
            worker.context, [runner] { runner->close(); }, Qt::BlockingQueuedConnection);
        worker.context->deleteLater();
        worker.thread->quit();
    }
    for (Worker& worker : m_workers)
        worker.thread->wait();
    m_workers.clear();
    m_waiting.clear();
    emit stopped();
}
