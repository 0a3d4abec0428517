#pragma once
#include "hqlink/linknotice.h"
#include "protocol/replyreceiver.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <functional>

class AppContext;
class QEventLoop;
class QSslSocket;

// The headquarters command link on the main form's socket: the socket's event handlers and
// the reply values they hand to the waiting side (basSOCKET_*). The socket belongs to the
// caller; one link per socket. With a certificate digest to pin, the link runs over TLS and greets only a service
// whose certificate is that one. What the clerk should hear of it goes out as `told`; the link shows nothing.
class HqLink : public QObject {
    Q_OBJECT
public:
    // The header of every request and the service's port.
    static inline const QString kHeader = QStringLiteral("ZHQ ");
    static inline const QString kPort = QStringLiteral("3504");
    // One wait cycle.
    static constexpr int kCycleMs = 100;
    // Characters of a reply's text that are kept, shown and logged (the data of "SELECT", "TK_SUM"
    // and "TK_GET" excepted): a service answering with megabytes would otherwise hold the screen in its
    // message box for a minute and fill the application log.
    static constexpr qsizetype kKeptReplyChars = 4000;

    HqLink(AppContext& ctx, QSslSocket& socket, QObject* parent = nullptr);

    // Where "已連線總部" is shown: the main form's mode label.
    void setModeLabel(std::function<void(const QString&)> show) { m_showMode = std::move(show); }

    AppContext& ctx() { return m_ctx; }
    QSslSocket& socket() { return m_socket; }

    // Tells whoever watches the link.
    void tell(const LinkNotice& notice) { emit told(notice); }
    // Records a failure in the error file under `where` and tells it.
    void fail(const QString& where, Failure failure);

    // Starts a connection: forgets the last reply and any partial one, and keeps what the greeting sends (the access
    // code, or "STORE,SECRET"). With `pinnedSha256` (the SHA-256 of headquarters' certificate, lower-case hex) the
    // connection is TLS and the greeting goes out only to that certificate.
    void beginConnect(const QString& host, quint16 port, const QString& greeting, const QString& pinnedSha256 = {});
    // Why the last connection was not accepted, as far as the link saw it: a service refused or silent, a greeting
    // refused, or an answer that is no reply of the protocol.
    QString connectFailure() const;
    // One wait cycle: kCycleMs during which pending events (the socket's among them) run. On an
    // unattended link a reply that completes, or a socket error, ends the cycle at once.
    void sleepCycle();

    // Socket events.
    void Winsock1_Connect();
    void Winsock1_Encrypted();
    void Winsock1_DataArrival();
    void Winsock1_Error(QAbstractSocket::SocketError error);

    // The shared reply values, written only by the reply handler (and cleared by the senders).
    bool ReplyArrived = false;
    QString ReplyStatus;
    QString ReplyCmd;
    qint64 ReplyCount = 0;
    QString ReplyText;
    bool TCPConnected = false;
    QString GreetingText;  // the accepted greeting's reply text
    // Reply limit of a command in seconds, and connect limit in wait cycles.
    int TCPWaitSecs = 10;
    int ConnectCycles = 70;
    // The port the announcements connect to.
    QString ServicePort = kPort;
    // No clerk waits on this link (it sends kept announcements in the background): a refusal's
    // text is not told, the status line is left alone, a reply is taken as soon as it is
    // complete, and a socket error (a refused connection, the service closing it) ends the wait at
    // once instead of at its limit.
    bool Unattended = false;
    // The socket failed since the last connect; set on an unattended link, and on any link whose service showed
    // another certificate than the pinned one.
    bool SocketFailed = false;

signals:
    void told(const LinkNotice& notice);

private:
    void takeReply(const framecodec::TcpReply& reply);
    // Ends the wait cycle running now, if any.
    void endCycle();
    void sendGreeting();

    AppContext& m_ctx;
    QSslSocket& m_socket;
    std::function<void(const QString&)> m_showMode;
    ReplyReceiver m_receiver;
    QString m_greeting;
    QString m_pin;
    bool m_pinRefused = false;  // the service showed another certificate
    QEventLoop* m_cycle = nullptr;
};
