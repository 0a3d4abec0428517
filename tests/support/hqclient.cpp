/*
 * Drives one store-side connection with blocking socket waits and needs no event loop. connectTo
 * and connectTls open the socket, greet and greetAsStore send a TCPCNT request over it, and
 * request encodes a frame and waits for its answer. waitReply gathers incoming bytes until an ETX,
 * hands exactly that one frame to m_receiver, and keeps any later bytes in m_pending. Because
 * m_pending and m_receiver outlive each call, replies are taken in the order they arrived.
 */
#include "hqclient.h"

#include <QElapsedTimer>
#include <QHostAddress>

bool HqClient::connectTo(quint16 port, int timeoutMs, const QHostAddress& from)
{
    // Binding first makes the connection come from the chosen loopback address; a failed bind
    // returns false before any connection is tried.
    if (!from.isNull() && !socket.bind(from))
        return false;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(timeoutMs);
}

bool HqClient::connectTls(quint16 port, const QHostAddress& from, int timeoutMs)
{
    if (!from.isNull() && !socket.bind(from))
        return false;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    // connectToHostEncrypted takes the host as text, so the loopback address is passed in its
    // string form.
    socket.connectToHostEncrypted(QHostAddress(QHostAddress::LocalHost).toString(), port);
    return socket.waitForEncrypted(timeoutMs);
}

std::optional<framecodec::TcpReply> HqClient::greetAsStore(quint16 port, const QString& store, const QString& secret,
                                                           const QHostAddress& from)
{
    if (!connectTls(port, from))
        return std::nullopt;
    // Store and secret are joined by a comma. The reply is returned whatever its status, whereas
    // greet reduces it to "00" or not.
    return request(QStringLiteral("TCPCNT"), store + QLatin1Char(',') + secret);
}

bool HqClient::greet(quint16 port, const QString& accessCode, int timeoutMs)
{
    if (!connectTo(port, timeoutMs)
        || !sendRaw(framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TCPCNT"), accessCode)))
        return false;
    const auto reply = waitReply(timeoutMs);
    // No reply, or any status other than "00", counts as refused.
    return reply && reply->status == QStringLiteral("00");
}

std::optional<framecodec::TcpReply> HqClient::request(const QString& command, const QString& data, int timeoutMs)
{
    if (!sendRaw(framecodec::encodeRequest(QStringLiteral("ZHQ "), command, data)))
        return std::nullopt;
    return waitReply(timeoutMs);
}

bool HqClient::sendRaw(const QByteArray& bytes)
{
    if (socket.write(bytes) != bytes.size())
        return false;
    // Written out now, so a test that closes right after has really sent it.
    return socket.waitForBytesWritten(5000) || socket.bytesToWrite() == 0;
}

std::optional<framecodec::TcpReply> HqClient::waitReply(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Bytes may already wait in the socket: writing reads what arrives meanwhile.
        m_pending += socket.readAll();
        // The receiver drops what follows an ETX in one arrival, as the program does; here each
        // reply is fed on its own so that none is lost.
        const qsizetype etx = m_pending.indexOf(framecodec::kETX);
        if (etx >= 0) {
            // The ETX stays in the frame that is fed. For "ABC\x03DE", one is "ABC\x03" and
            // m_pending keeps "DE".
            const QByteArray one = m_pending.left(etx + 1);
            m_pending.remove(0, etx + 1);
            return m_receiver.feed(one);
        }
        // The time left is worked out again on each pass, so partial arrivals share one deadline:
        // with timeoutMs 10000 and 9800 elapsed, the wait is at most 200 ms.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        socket.waitForReadyRead(int(left));
    }
}

bool HqClient::waitClosed(int timeoutMs)
{
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    QElapsedTimer clock;
    clock.start();
    // Polls in 50 ms steps and discards what arrives, so the socket keeps reading and notices when
    // the peer closes.
    while (clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(50);
        socket.readAll();
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
    }
    return false;
}
