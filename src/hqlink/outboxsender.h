#pragma once
#include "hqlink/hqlink.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QSslSocket>

class AppContext;
struct Failure;

// Sends the announcements the main database keeps for headquarters (HQ_OUTBOX) to the command
// service, oldest first, over one connection of its own, and forgets each one the service answers
// "00". The service stores a sale sent twice once, so an announcement delivered but not yet
// forgotten (a crash between the two) is harmless when it is sent again.
//
// One run at a time: in this program a run started while one goes on (from inside its waits) does
// nothing, and among workstations on one database only the holder of the lease in HQ_OUTBOX_RUN
// sends. Rows are therefore never sent by two workstations at once, which matters for order: a
// second sender could send a sale's "TK_ADD" again after the first had sent its "TK_DEL".
//
// A run works on a connection of its own to the main database, so that it never runs inside a
// transaction the screen has open, and on its own socket, so that the screen's link is free.
class OutboxSender {
public:
    // Where the announcements go.
    struct Target {
        QString host;
        QString port = HqLink::kPort;
        QString header = HqLink::kHeader;
    };
    // Why a run ended before the last row.
    enum class Stop {
        None,       // every row was tried
        Unreached,  // no connection, or the greeting was refused
        Silent,     // a request got no answer in time, or the connection broke
        Budget,     // the run's time was up
        Lease,      // the lease could not be kept
        Database,   // the main database failed (written to the error file)
    };
    struct Outcome {
        bool ran = false;                 // false: another run (here or at another workstation) sends them
        int delivered = 0;                // answered "00" and forgotten
        int refused = 0;                  // refused with a reason: kept as refused, with the sale's later ones
        QHash<qint64, QString> refusals;  // the service's text for each refused row, by SeqNo
        Stop stop = Stop::None;
        QHash<qint64, QString> replies;  // the service's text for each delivered row, by SeqNo
    };

    // The lease a run holds, and how much of it must be left before another row is sent: more
    // than one exchange can take, so that a sender never sends once its lease could have passed.
    static constexpr int kLeaseSecs = 120;
    static constexpr int kLeaseMarginSecs = 60;
    // Connect limit of the background link in wait cycles: a silent host is given up sooner than
    // the clerk's own link gives it up.
    static constexpr int kConnectCycles = 30;

    explicit OutboxSender(AppContext& ctx);
    ~OutboxSender();
    OutboxSender(const OutboxSender&) = delete;
    OutboxSender& operator=(const OutboxSender&) = delete;

    // Sends what waits, until none is left, the service cannot be reached or stops answering, or
    // `budgetMs` has passed (a row being sent is finished). Failures of the database are written
    // to the error file; the run then ends.
    Outcome run(const Target& target, int budgetMs);
    bool running() const { return m_running; }

    // How many announcements wait to be sent and how many were refused; -1 when they could not be
    // counted (written to the error file).
    struct Counts {
        qint64 waiting = 0;
        qint64 refused = 0;
    };
    Counts counts();
    // Whether a reply status refuses the request for good, rather than for now.
    static bool refusalStands(const QString& status);

    HqLink& link() { return m_link; }

private:
    bool openDatabase(Failure& failure);
    bool holdLease(qint64& leaseUntil, bool& held);
    void logFailure(const Failure& failure);

    AppContext& m_ctx;
    QString m_connectionName;
    QString m_holder;
    QSqlDatabase m_db;
    QSslSocket m_socket;
    HqLink m_link;
    bool m_running = false;
};
