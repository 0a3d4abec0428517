#pragma once
#include "protocol/framecodec.h"
#include "protocol/replyreceiver.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSslSocket>
#include <optional>

// A store's side of the command protocol in its plainest form, for driving the real service:
// blocking waits on its own socket (no event loop needed, so one may run on any thread).
class HqClient {
public:
    // Connects to 127.0.0.1:port, from the loopback address `from` when one is given. True when connected.
    bool connectTo(quint16 port, int timeoutMs = 5000, const QHostAddress& from = {});
    // Connects over TLS, taking whatever certificate the service shows. True once encrypted.
    bool connectTls(quint16 port, const QHostAddress& from = {}, int timeoutMs = 5000);
    // Connects and greets with the access code; true when the greeting was accepted.
    bool greet(quint16 port, const QString& accessCode, int timeoutMs = 5000);
    // Connects over TLS and greets as a store with its secret; the greeting's reply.
    std::optional<framecodec::TcpReply> greetAsStore(quint16 port, const QString& store, const QString& secret,
                                                     const QHostAddress& from = {});
    // Sends one request ("ZHQ " + command + "00" + data + ETX) and waits for its reply.
    std::optional<framecodec::TcpReply> request(const QString& command, const QString& data, int timeoutMs = 10000);
    // Sends bytes as they stand.
    bool sendRaw(const QByteArray& bytes);
    // The next reply, or nothing when none came in time or the connection ended first.
    std::optional<framecodec::TcpReply> waitReply(int timeoutMs = 10000);
    // True once the service closed the connection (within the time).
    bool waitClosed(int timeoutMs = 5000);

    QSslSocket socket;

private:
    ReplyReceiver m_receiver;
    QByteArray m_pending;  // bytes after a reply's ETX, kept for the next reply
};
