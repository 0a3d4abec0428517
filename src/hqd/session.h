#pragma once
#include "protocol/requestframer.h"
#include "hqd/servicelog.h"
#include "hqd/sessionprotocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class HqdServer;
class QTcpSocket;

// One client of the service on the service's thread: reads its frames, answers them one by one,
// hands database work to the server's workers and waits for it without blocking other clients.
// A client silent for the idle time-out is dropped; while its request runs it is not. Deadlines no
// trickle of bytes extends: the greeting within its time of the connection, a frame within its time
// of its first byte. A TLS client is told from one speaking the protocol in the clear by its first byte; the clear is
// heard only from the addresses listed for it. A client that leaves its replies unread is not read from until it catches up,
// and dropped when it does not in time. Its log lines are rate-limited.
class Session : public QObject {
    Q_OBJECT
public:
    Session(QTcpSocket* socket, HqdServer& server);

    QString peer() const { return m_peerText; }
    bool busy() const { return m_busy; }
    bool greeted() const { return m_protocol.greeted(); }
    // The store the connection greeted as, and the digest of the secret it greeted with.
    QString boundStore() const { return m_protocol.boundStore(); }
    QString boundDigest() const { return m_boundDigest; }
    // Milliseconds since the client last showed progress: connected, sent bytes, finished its TLS handshake.
    qint64 quietMs() const { return m_active.elapsed(); }
    // Whether the client has sent a byte yet.
    bool sentAnything() const { return m_link != Link::Undecided; }
    // The result of the request this session handed to a worker.
    void replied(const RequestPlan& plan, const HqOutcome& outcome);
    // The service is stopping: "TCPCLS" once the request in hand is answered, then close.
    void closeOrderly();
    // Ends the connection at once, logging why.
    void drop(const QString& why);

signals:
    void ended(Session* session);

private:
    // From the client's first byte: a TLS handshake begins, or the protocol in the clear from a listed address.
    bool chooseLink();
    // The replies written and not yet taken by the client's side of TCP, encrypted or not.
    qint64 unwritten() const;
    void readable();
    void serveFrames();
    void answer(const RequestPlan& plan, const HqOutcome& outcome);
    void sendNoticeAndClose(const QString& command, const HqOutcome& outcome);
    void disconnected();
    void endIfDone();
    // Serves what waits once the client has read enough of its replies.
    void drained();
    // Whether one more log line about this client may be written now; counts the lines left out.
    bool admitted();

    QTcpSocket* m_socket;
    HqdServer& m_server;
    QString m_peerText;
    RequestFramer m_framer;
    SessionProtocol m_protocol;
    QString m_boundDigest;
    enum class Link { Undecided, Plain, Tls } m_link = Link::Undecided;
    QTimer m_idle;
    QTimer m_greeting;  // the greeting's deadline
    QTimer m_frame;     // the deadline of the frame begun
    QTimer m_unread;    // the deadline of replies left unread
    QElapsedTimer m_logWindow;
    int m_logged = 0;            // lines in this window
    int m_suppressed = 0;        // lines not written in it
    QElapsedTimer m_clock;       // since the request in hand arrived
    QElapsedTimer m_active;      // since the client last showed progress
    QElapsedTimer m_lastAnswer;  // since the last reply, for the idle time-out
    bool m_busy = false;
    bool m_turnQueued = false;  // the next few frames wait their turn in the event loop
    bool m_closing = false;
    bool m_gone = false;
    bool m_ended = false;
};
