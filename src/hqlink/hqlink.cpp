/*
 * Drives the headquarters socket. beginConnect resets the reply state and opens a plain or TLS
 * connection. The greeting goes out when a plain connection opens, or after the TLS certificate's
 * digest matches the pin. Each complete reply the receiver assembles is stored in the public reply
 * fields by takeReply. Waiting callers repeat sleepCycle, a nested event loop of kCycleMs that
 * lets these handlers run; on an unattended link a reply or a socket error quits it early through
 * m_cycle. connectFailure reads the same state afterwards to say why a connection was not
 * accepted.
 */
#include "hqlink/hqlink.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"

#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <exception>
#include <utility>

HqLink::HqLink(AppContext& ctx, QSslSocket& socket, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_socket(socket)
{
    connect(&m_socket, &QTcpSocket::connected, this, &HqLink::Winsock1_Connect);
    connect(&m_socket, &QSslSocket::encrypted, this, &HqLink::Winsock1_Encrypted);
    connect(&m_socket, &QTcpSocket::readyRead, this, &HqLink::Winsock1_DataArrival);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &HqLink::Winsock1_Error);
}

void HqLink::beginConnect(const QString& host, quint16 port, const QString& greeting, const QString& pinnedSha256)
{
    // abort drops the previous connection at once, discarding any of its unread data.
    m_socket.abort();
    // A reply cut short on an earlier connection must not prefix this one's.
    m_receiver.clear();
    m_greeting = greeting;
    m_pin = pinnedSha256;
    m_pinRefused = false;
    TCPConnected = false;
    SocketFailed = false;
    ReplyStatus.clear();
    ReplyText.clear();
    if (m_pin.isEmpty()) {
        m_socket.connectToHost(host, port);
        return;
    }
    // The pinned digest is the whole check: headquarters' certificate is its own, not one a public authority signed.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Without VerifyNone a self-signed certificate would fail the handshake before
    // Winsock1_Encrypted could compare its digest.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    m_socket.setSslConfiguration(tls);
    m_socket.connectToHostEncrypted(host, port);
}

void HqLink::fail(const QString& where, Failure failure)
{
    recordFailure(m_ctx, where, failure);
    tell(LinkNotice::failed(failure));
}

void HqLink::sleepCycle()
{
    QEventLoop loop;
    // The enclosing cycle is saved and restored around exec, so endCycle quits the innermost
    // running loop and an outer wait goes on afterwards.
    QEventLoop* const outer = std::exchange(m_cycle, &loop);
    QTimer::singleShot(kCycleMs, &loop, &QEventLoop::quit);
    loop.exec();
    m_cycle = outer;
}

void HqLink::endCycle()
{
    if (m_cycle)
        m_cycle->quit();
}

void HqLink::Winsock1_Connect()
{
    // Over TLS the greeting waits for the handshake and the certificate's check.
    if (m_pin.isEmpty())
        sendGreeting();
}

void HqLink::Winsock1_Encrypted()
{
    // toHex gives lower-case hex, so a pin written in upper case never matches.
    const QString shown = QString::fromLatin1(m_socket.peerCertificate().digest(QCryptographicHash::Sha256).toHex());
    if (shown == m_pin) {
        sendGreeting();
        return;
    }
    // The flag is set before abort so connectFailure reports the certificate. endCycle lets a
    // waiting connect return at once instead of at its limit.
    m_pinRefused = true;
    SocketFailed = true;
    m_socket.abort();
    WriteErrLog(m_ctx, QStringLiteral("fmQM305_Winsock1_Connect"),
                Failure::of(failurecode::kProgram,
                            QStringLiteral("總部的憑證與本店設定的不符,未傳送存取碼 (SHA-256 ") + shown + QStringLiteral(")")));
    endCycle();
}

void HqLink::sendGreeting()
{
    const QString proc = QStringLiteral("fmQM305_Winsock1_Connect");
    try {
        ReplyCmd = QStringLiteral("TCPCNT");
        const QByteArray greeting = framecodec::encodeRequest(kHeader, ReplyCmd, m_greeting);
        // A short write is reported as a failure; the greeting is not sent again.
        if (m_socket.write(greeting) != greeting.size())
            fail(proc, Failure::of(m_socket.error(), m_socket.errorString()));
    } catch (const std::exception& e) {
        fail(proc, Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
    }
}

QString HqLink::connectFailure() const
{
    if (m_pinRefused)
        return QStringLiteral("總部的憑證與本店設定的不符,已中止連線");
    // A status means a reply came. On a "TCPCNT" it is the greeting's refusal; any other command
    // is an answer the protocol does not expect here. Both texts are cut to 200 characters.
    if (!ReplyStatus.isEmpty()) {
        if (ReplyCmd.toUpper() == QStringLiteral("TCPCNT"))
            return QStringLiteral("總部拒絕連線(%1): %2").arg(ReplyStatus, ReplyText.left(200));
        return QStringLiteral("已連線,總部的回覆無法辨識: ") + (ReplyCmd + ReplyStatus + ReplyText).left(200);
    }
    // Still connected but no status: nothing answered the greeting within the wait.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        return QStringLiteral("已連線,總部未回應連線問候");
    // With a pin, a failed handshake or a peer closing during it is reported as an encryption
    // failure rather than an unreachable host.
    if (!m_pin.isEmpty()
        && (m_socket.error() == QAbstractSocket::SslHandshakeFailedError
            || m_socket.error() == QAbstractSocket::RemoteHostClosedError))
        return QStringLiteral("無法與總部建立加密連線");
    return QStringLiteral("無法連線到總部系統主機");
}

void HqLink::Winsock1_DataArrival()
{
    try {
        // feed takes the raw bytes and returns a reply only once one is complete; a partial reply
        // stays in m_receiver until later data arrives.
        const auto reply = m_receiver.feed(m_socket.readAll());
        if (reply)
            takeReply(*reply);
    } catch (const std::exception& e) {
        fail(QStringLiteral("fmQM305_Winsock1_DataArrival"),
             Failure::of(failurecode::kProgram, QString::fromLocal8Bit(e.what())));
    }
}

void HqLink::takeReply(const framecodec::TcpReply& reply)
{
    ReplyText = reply.text;
    // Replies that carry rows of data are kept whole: the caller reads them, nobody is shown them.
    const QString command = reply.cmd.toUpper();
    // Example: a 6000-character text of any other command is logged and cut to 4000 characters, or
    // to 3999 when index 3999 is a high surrogate.
    if (ReplyText.size() > kKeptReplyChars && command != QStringLiteral("SELECT") && command != QStringLiteral("TK_SUM")
        && command != QStringLiteral("TK_GET")) {
        WriteLog(m_ctx,
                 QStringLiteral("總部回覆過長(%1): 共 %2 字, 只保留前 %3 字")
                     .arg(reply.cmd)
                     .arg(ReplyText.size())
                     .arg(kKeptReplyChars));
        // A character outside the BMP is kept whole or not at all.
        ReplyText.truncate(ReplyText.at(kKeptReplyChars - 1).isHighSurrogate() ? kKeptReplyChars - 1 : kKeptReplyChars);
    }
    ReplyStatus = reply.status;
    ReplyCount = reply.count;
    ReplyCmd = reply.cmd;
    ReplyArrived = true;
    // An attended wait runs out its own cycle; only the status line is cleared.
    if (Unattended)
        endCycle();
    else
        tell(LinkNotice::said(LinkNotice::Kind::ClearStatusLine, QString()));
    // On a non-"00" status TCPConnected stays false, and the connect waiter learns of the refusal
    // through ReplyStatus.
    if (ReplyStatus != QStringLiteral("00")) {
        if (!ReplyText.isEmpty() && !Unattended)
            tell(LinkNotice::said(LinkNotice::Kind::Refusal, ReplyText));
        return;
    }
    const QString cmd = ReplyCmd.toUpper();
    if (cmd == QStringLiteral("TCPCNT")) {
        GreetingText = ReplyText;
        TCPConnected = true;
        if (m_showMode)
            m_showMode(QStringLiteral("已連線總部"));
    } else if (cmd == QStringLiteral("TCPCLS") && !Unattended) {
        tell(LinkNotice::said(LinkNotice::Kind::Warning, QStringLiteral("遠端TCP通訊服務程式已關閉")));
    }
}

void HqLink::Winsock1_Error(QAbstractSocket::SocketError error)
{
    // This runs before the RemoteHostClosed return, so a service closing the connection also ends
    // an unattended wait.
    if (Unattended) {
        SocketFailed = true;
        endCycle();
    }
    // The peer closing the connection is the end of an exchange, not a fault.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    try {
        WriteLog(m_ctx,
                 QStringLiteral("WinsockERROR: ") + m_socket.errorString() + QStringLiteral(", (")
                     + QString::number(static_cast<int>(error)) + QStringLiteral(")"));
    } catch (const std::exception&) {
        // The log line is all this handler does; losing it must not reach the event loop.
    }
}
