#pragma once
#include "hqd/hqdconfig.h"
#include "hqd/sessionprotocol.h"
#include "hqd/storeidentities.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

class QThread;
class TlsListener;
class RequestRunner;
class Session;

// The headquarters command service: listens for the stores, serves each client in a Session on
// this thread, and runs the database work on a fixed number of worker threads, each with its own
// connections. Everything is bounded: the clients (one more is told the service is busy), the
// request size, the time a client may stay silent, the work waiting for a worker (at most one
// request per client).
class HqdServer : public QObject {
    Q_OBJECT
public:
    explicit HqdServer(const HqdConfig& config, QObject* parent = nullptr);
    ~HqdServer() override;

    bool listen(QString& error);
    quint16 port() const;
    const HqdConfig& config() const { return m_config; }
    int clients() const { return static_cast<int>(m_sessions.size()); }

    // Today's date, read from the clock at most once a second: the date of every request costs the C library a look at
    // the time zone file.
    QDate today();
    // The stores' secrets as last read from the database.
    const StoreIdentities& identities() const { return m_identities; }

    // Counts a wrong secret or code from `peer`, naming `store` (empty for the shared code); at the configured counts
    // the address, and the store's name, are turned away until their lockout has passed, so secrets cannot be tried
    // one after another.
    void wrongAccessCode(const QHostAddress& peer, const QString& store);
    // Whether `peer` is locked out now: it may not connect, and a connection it opened earlier
    // has nothing compared.
    bool lockedOut(const QHostAddress& peer) { return lockedOut(peer.toString()); }
    // Whether a greeting under the store's name is turned away now, from any address.
    bool storeLockedOut(const QString& store) { return lockedOut(storeKey(store)); }

    // Hands a session's request to a worker; the session hears the outcome through replied().
    void submit(Session* session, const RequestPlan& plan);

    // Orderly end: no new clients, "TCPCLS" to every client once its request in hand is answered,
    // then stopped() (at the latest after the grace time).
    void shutdown(int graceMs = 10000);

signals:
    void stopped();

private:
    struct Job {
        QPointer<Session> session;
        RequestPlan plan;
    };
    struct Worker {
        QThread* thread = nullptr;
        QObject* context = nullptr;  // lives in the thread; the work is queued to it
        std::unique_ptr<RequestRunner> runner;
        bool idle = true;
    };

    void accept();
    int clientsFrom(const QHostAddress& peer) const;
    // Drops a connection that has not greeted, the least promising one; false when there is none. The address of one
    // that never sent a byte is turned away for the greeting's time.
    bool makeRoom();
    bool coolingDown(const QHostAddress& peer);
    // Takes the lockouts kept in the database by an earlier run, and the stores' secrets.
    void loadKept();
    // The stores' secrets as read again; connections of a store whose secret changed or was revoked end.
    void takeStoreSecrets(const QHash<QString, QString>& digests);
    static QString storeKey(const QString& store) { return QStringLiteral("store ") + store; }
    bool lockedOut(const QString& key);
    // Counts one wrong guess under `key`; at `limit` the key is locked out.
    void countWrong(const QString& key, int limit);
    void start(size_t worker, const Job& job);
    void finished(size_t worker, const Job& job, const HqOutcome& outcome);
    void sessionEnded(Session* session);
    void stopWhenDone();
    void stopWorkers();

    HqdConfig m_config;
    TlsListener* m_listener;
    StoreIdentities m_identities;
    QTimer m_refresh;
    bool m_refreshing = false;  // a reading of the secrets waits for a worker or runs
    QSet<Session*> m_sessions;
    std::vector<Worker> m_workers;
    QQueue<Job> m_waiting;
    QTimer m_grace;
    struct WrongCodes {
        int count = 0;
        qint64 firstMs = 0;
        qint64 lockedUntilMs = -1;  // on m_clock; -1 while not locked out
    };
    QHash<QString, WrongCodes> m_wrongCodes;  // by address, and by storeKey()
    QHash<QString, qint64> m_coolingUntil;    // on m_clock, by address whose connection made room
    QElapsedTimer m_clock;
    QDate m_today;
    qint64 m_todayReadMs = -1;  // on m_clock
    bool m_stopping = false;
    bool m_stopped = false;
};
