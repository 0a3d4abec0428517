#include "hqservice.h"
#include "frame/big5.h"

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
    for (const auto& client : m_clients)
        if (client)
            client->abort();
}

bool HqService::listen()
{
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
    return big5::encode(QStringLiteral("ZHQ ") + command + status + count + text) + kETX;
}

void HqService::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++connections;
        m_clients.append(socket);
        serve(socket);
    }
}

void HqService::serve(QTcpSocket* socket)
{
    auto pending = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
        pending->append(socket->readAll());
        for (qsizetype etx = pending->indexOf(kETX); etx >= 0; etx = pending->indexOf(kETX)) {
            const QByteArray frame = pending->left(etx);
            pending->remove(0, etx + 1);
            requests.append(frame);
            answerRequest(socket, frame);
        }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void HqService::answerRequest(QTcpSocket* socket, const QByteArray& frame)
{
    const QString command = QString::fromLatin1(frame.mid(4, 6));
    if (command == QStringLiteral("TCPCNT")) {
        if (!answerGreeting)
            return;
        const bool accepted = frame.mid(12) == m_accessCode.toLatin1() && frame.mid(10, 2) == "00";
        socket->write(accepted ? reply(command, QStringLiteral("00"), QStringLiteral("歡迎"))
                               : reply(command, QStringLiteral("99"), QStringLiteral("存取碼錯誤")));
        return;
    }
    const QByteArray success = reply(command, QStringLiteral("00"), replyText);
    switch (answer) {
    case Answer::Success:
        socket->write(success);
        break;
    case Answer::Failure:
        socket->write(reply(command, failureStatus, replyText));
        break;
    case Answer::Silence:
        break;
    case Answer::Split: {
        QList<QByteArray> pieces;
        qsizetype from = 0;
        for (int at : splitAt) {
            pieces << success.mid(from, at - from);
            from = at;
        }
        pieces << success.mid(from);
        sendPieces(socket, pieces, false);
        break;
    }
    case Answer::Double:
        socket->write(success + reply(command, QStringLiteral("00"), QStringLiteral("second")));
        break;
    case Answer::CloseNotice:
        socket->write(reply(QStringLiteral("TCPCLS"), QStringLiteral("00"), QString()));
        break;
    case Answer::CloseMidReply:
        sendPieces(socket, {success.left(success.size() / 2)}, true);
        break;
    case Answer::Raw:
        sendPieces(socket, rawPieces, false);
        break;
    }
}

void HqService::sendPieces(QTcpSocket* socket, const QList<QByteArray>& pieces, bool closeAfter)
{
    QPointer<QTcpSocket> target(socket);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        QTimer::singleShot(static_cast<int>(i) * pieceGapMs, this, [target, piece = pieces[i], last, closeAfter] {
            if (!target)
                return;
            target->write(piece);
            target->flush();
            if (last && closeAfter)
                target->disconnectFromHost();
        });
    }
}
