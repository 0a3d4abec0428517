/*
 * Serves a plain TCP listener on loopback that records every request frame and answers it
 * according to the public fields. accept registers each connection. serve buffers each socket's
 * bytes and cuts them at ETX, and answerRequest turns each frame into pieces for the chosen
 * Answer. sendPieces writes those pieces at once or on timers counted in m_scheduled, and write
 * logs every chunk in sent. The fields are read at answer time, so a test may change them between
 * requests.
 */
#include "hqservice.h"
#include "values/big5.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

const char kETX = '\x03';

}  // namespace

HqService::HqService(const QString& accessCode, QObject* parent)
    : QObject(parent)
    , m_accessCode(accessCode)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HqService::accept);
}

HqService::~HqService()
{
    // QPointer entries turn null once a disconnected socket has been deleted, so only live sockets
    // are aborted.
    for (const auto& client : m_clients)
        if (client)
            client->abort();
}

bool HqService::listen()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HqService::port() const
{
    return m_server->serverPort();
}

QStringList HqService::commands() const
{
    QStringList names;
    for (const QByteArray& frame : requests)
        names << QString::fromLatin1(frame.mid(4, 6));
    return names;
}

QByteArray HqService::reply(const QString& command, const QString& status, const QString& text, const QString& count)
{
    // For example, reply("TCPCNT", "00", "OK") gives "ZHQ TCPCNT00000000OK" followed by the ETX.
    return big5::encode(QStringLiteral("ZHQ ") + command + status + count + text) + kETX;
}

void HqService::accept()
{
    // One newConnection signal can stand for several waiting connections, so the loop drains them
    // all.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++connections;
        m_clients.append(socket);
        serve(socket);
    }
}

void HqService::serve(QTcpSocket* socket)
{
    // Each socket gets its own buffer, shared with its lambda, so a frame cut across arrivals is
    // joined before it is parsed.
    auto pending = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
        pending->append(socket->readAll());
        // Several frames in one arrival are answered in order; a tail without an ETX waits for
        // more bytes.
        for (qsizetype etx = pending->indexOf(kETX); etx >= 0; etx = pending->indexOf(kETX)) {
            const QByteArray frame = pending->left(etx);
            pending->remove(0, etx + 1);
            requests.append(frame);
            answerRequest(socket, frame);
        }
    });
    // On deletion the socket's entry in m_clients becomes null.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void HqService::answerRequest(QTcpSocket* socket, const QByteArray& frame)
{
    const QString command = QString::fromLatin1(frame.mid(4, 6));
    if (command == QStringLiteral("TCPCNT")) {
        // With answerGreeting false, the greeting is still recorded but never answered.
        if (!answerGreeting)
            return;
        // Data from offset 12 must equal the access code, and bytes 10–11 must be "00": with code
        // "abc", "ZHQ TCPCNT00abc" is accepted. The greeting is answered at once, whatever answer
        // and replyDelayMs say.
        const bool accepted = frame.mid(12) == m_accessCode.toLatin1() && frame.mid(10, 2) == "00";
        write(socket,
              accepted ? reply(command, QStringLiteral("00"), QStringLiteral("歡迎"))
                       : reply(command, QStringLiteral("99"), QStringLiteral("存取碼錯誤")));
        return;
    }
    const QByteArray success = reply(command, QStringLiteral("00"), replyText);
    QList<QByteArray> pieces;
    bool closeAfter = false;
    switch (answer) {
    case Answer::Success:
        pieces << success;
        break;
    case Answer::Failure:
        pieces << reply(command, failureStatus, replyText);
        break;
    case Answer::Silence:
        break;
    case Answer::Split: {
        qsizetype from = 0;
        // Offsets are absolute in the reply: splitAt {5, 12} on a 20-byte reply gives bytes 0–4,
        // 5–11 and 12–19, one write each.
        for (int at : splitAt) {
            pieces << success.mid(from, at - from);
            from = at;
        }
        pieces << success.mid(from);
        break;
    }
    case Answer::Double:
        // Both frames go in one piece, so they leave in a single write.
        pieces << success + reply(command, QStringLiteral("00"), QStringLiteral("second"));
        break;
    case Answer::CloseNotice:
        // The notice takes the place of the reply, so the request itself gets no answer.
        pieces << reply(QStringLiteral("TCPCLS"), QStringLiteral("00"), QString());
        break;
    case Answer::CloseMidReply:
        // Half of the frame carries no ETX, so the client never receives a complete reply before
        // the close.
        pieces << success.left(success.size() / 2);
        closeAfter = true;
        break;
    case Answer::Raw:
        // Raw ignores the command and replyText and sends rawPieces unchanged.
        pieces = rawPieces;
        break;
    }
    sendPieces(socket, pieces, closeAfter, replyDelayMs);
}

// The first piece after delayMs, the others pieceGapMs apart; a piece due at once is written
// at once.
void HqService::sendPieces(QTcpSocket* socket, const QList<QByteArray>& pieces, bool closeAfter, int delayMs)
{
    // Timers may fire after the socket was deleted; the QPointer then reads null and the piece is
    // skipped.
    QPointer<QTcpSocket> target(socket);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        const auto send = [this, target, piece = pieces[i], last, closeAfter] {
            if (!target)
                return;
            write(target, piece);
            if (last && closeAfter)
                target->disconnectFromHost();
        };
        // With delay 0 and a 150 ms gap, three pieces are due at 0, 150 and 300 ms; with
        // replyDelayMs 100, at 100, 250 and 400 ms.
        const int due = delayMs + static_cast<int>(i) * pieceGapMs;
        if (due == 0) {
            send();
            continue;
        }
        // sending() stays true until the last timer has fired.
        ++m_scheduled;
        QTimer::singleShot(due, this, [this, send] {
            --m_scheduled;
            send();
        });
    }
}

void HqService::write(QTcpSocket* socket, const QByteArray& bytes)
{
    socket->write(bytes);
    // Flushing hands the bytes to the system now, instead of waiting for the event loop.
    socket->flush();
    sent << bytes;
}

qint64 HqService::sentBytes() const
{
    qint64 total = 0;
    for (const QByteArray& bytes : sent)
        total += bytes.size();
    return total;
}
