#include "hqd/session.h"
#include "hqd/hqdserver.h"
#include "hqd/servicelog.h"
#include "protocol/framecodec.h"

#include <QSslSocket>

Session::Session(QTcpSocket* socket, HqdServer& server)
    : QObject(&server)
    , m_socket(socket)
    , m_server(server)
    , m_peerText(socket->peerAddress().toString())
    , m_framer(server.config().maxRequestBytes)
    , m_protocol(server.config().access, server.config().select, socket->peerAddress(), &server.identities(),
                 [&server](const QString& store) { return server.storeLockedOut(store); })
{
    socket->setParent(this);
    // Qt stops reading from the network when this much waits unread: a client that sends while
    // its request runs is held back by TCP instead of filling the service's memory.
    socket->setReadBufferSize(server.config().maxRequestBytes + 1);
    m_idle.setSingleShot(true);
    m_idle.setInterval(server.config().idleTimeoutSecs * 1000);
    // The timer is not restarted at every reply (a flood of requests would spend the service's time on its timers):
    // when it fires early it waits out the rest.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        const qint64 left = m_server.config().idleTimeoutSecs * 1000LL - m_lastAnswer.elapsed();
        if (left > 0)
            m_idle.start(int(left));
        else
            drop(QStringLiteral("idle time-out"));
    });
    m_greeting.setSingleShot(true);
    connect(&m_greeting, &QTimer::timeout, this, [this] { drop(QStringLiteral("no greeting in time")); });
    m_frame.setSingleShot(true);
    m_frame.setInterval(server.config().frameTimeoutSecs * 1000);
    connect(&m_frame, &QTimer::timeout, this, [this] { drop(QStringLiteral("request not complete in time")); });
    m_unread.setSingleShot(true);
    m_unread.setInterval(server.config().frameTimeoutSecs * 1000);
    connect(&m_unread, &QTimer::timeout, this, [this] { drop(QStringLiteral("replies left unread")); });
    connect(socket, &QTcpSocket::readyRead, this, &Session::readable);
    connect(socket, &QTcpSocket::disconnected, this, &Session::disconnected);
    connect(socket, &QTcpSocket::bytesWritten, this, &Session::drained);
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        // What TLS writes is counted once encrypted; a handshake that fails ends the connection.
        connect(tls, &QSslSocket::encryptedBytesWritten, this, &Session::drained);
        connect(tls, &QSslSocket::encrypted, this, [this] { m_active.restart(); });
        connect(tls, &QSslSocket::handshakeInterruptedOnError, this,
                [this](const QSslError& error) { drop(QStringLiteral("TLS handshake failed: ") + error.errorString()); });
        connect(tls, &QAbstractSocket::errorOccurred, this, [this, tls](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError)
                drop(QStringLiteral("TLS handshake failed: ") + tls->errorString());
        });
    }
    m_logWindow.start();
    m_active.start();
    m_lastAnswer.start();
    m_idle.start();
    m_greeting.start(server.config().greetingTimeoutSecs * 1000);
}

bool Session::admitted()
{
    // A client flooding the service writes a few lines a window, then one that counts the rest.
    constexpr int kLinesPerWindow = 20;
    constexpr qint64 kWindowMs = 10000;
    if (m_logWindow.elapsed() > kWindowMs) {
        if (m_suppressed > 0)
            servicelog::write(servicelog::Level::Warning,
                              servicelog::field(QStringLiteral("peer"), m_peerText)
                                  + servicelog::field(QStringLiteral("suppressed"), QString::number(m_suppressed)));
        m_logWindow.restart();
        m_logged = 0;
        m_suppressed = 0;
    }
    if (++m_logged > kLinesPerWindow) {
        ++m_suppressed;
        return false;
    }
    return true;
}

void Session::drained()
{
    if (m_gone || unwritten() > m_server.config().maxUnreadReplyBytes)
        return;
    m_unread.stop();
    if (!m_busy) {
        serveFrames();
        readable();
    }
}

qint64 Session::unwritten() const
{
    const auto* tls = qobject_cast<const QSslSocket*>(m_socket);
    return m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

bool Session::chooseLink()
{
    char first = 0;
    if (m_socket->peek(&first, 1) != 1)
        return false;
    auto* tls = qobject_cast<QSslSocket*>(m_socket);
    // 0x16 begins every TLS handshake; no request of the protocol begins with it.
    if (first == 0x16 && tls && m_server.config().tlsConfigured) {
        m_link = Link::Tls;
        m_protocol.setEncrypted(true);
        tls->setSslConfiguration(m_server.config().tls);
        tls->startServerEncryption();
        return false;
    }
    m_link = Link::Plain;
    if (m_server.config().access.legacy.contains(m_socket->peerAddress()))
        return true;
    m_clock.start();
    RequestPlan plan;
    plan.command = QStringLiteral("TCPCNT");
    plan.closeAfter = true;
    answer(plan, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("總部TCP通訊服務須以加密連線")));
    return false;
}

void Session::readable()
{
    m_active.restart();
    // While frames wait their turn nothing more is read: TCP holds the client back.
    if (m_busy || m_gone || m_unread.isActive() || m_turnQueued)
        return;
    if (m_link == Link::Undecided && !chooseLink())
        return;
    m_framer.feed(m_socket->readAll());
    serveFrames();
}

void Session::serveFrames()
{
    // A client sending frames in bulk is served a few at a time, so that other clients' events are served between.
    constexpr int kFramesPerTurn = 32;
    int served = 0;
    while (!m_busy && !m_gone) {
        if (++served > kFramesPerTurn && m_framer.hasFrame()) {
            if (!m_turnQueued) {
                m_turnQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_turnQueued = false;
                        serveFrames();
                        readable();
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        // A client that does not read its replies is not read from: TCP holds it back.
        if (unwritten() > m_server.config().maxUnreadReplyBytes) {
            // A frame left unread meanwhile is the client's doing, not a slow frame.
            m_frame.stop();
            if (!m_unread.isActive())
                m_unread.start();
            return;
        }
        const std::optional<QByteArray> frame = m_framer.next();
        if (!frame)
            break;
        m_clock.start();
        // A locked-out address compares no access code, on whichever connection it guesses.
        if (!m_protocol.greeted() && m_server.lockedOut(m_socket->peerAddress())) {
            RequestPlan plan;
            plan.command = QStringLiteral("TCPCNT");
            plan.closeAfter = true;
            answer(plan, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("存取碼錯誤次數過多,請稍後再試")));
            return;
        }
        const bool wasGreeted = m_protocol.greeted();
        const RequestPlan plan = m_protocol.take(*frame, m_server.today());
        if (m_protocol.greeted() && !wasGreeted) {
            m_greeting.stop();
            m_boundDigest = m_server.identities().digestOf(m_protocol.boundStore());
        }
        if (m_protocol.wrongCode())
            m_server.wrongAccessCode(m_socket->peerAddress(), m_protocol.guessedStore());
        if (plan.job != RequestPlan::Job::None) {
            m_busy = true;
            m_idle.stop();
            m_server.submit(this, plan);
            return;
        }
        answer(plan, plan.reply);
    }
    // The frame begun must be complete in time, however slowly its bytes come.
    if (m_framer.partial() && !m_gone) {
        if (!m_frame.isActive())
            m_frame.start();
    } else {
        m_frame.stop();
    }
    if (!m_gone && !m_busy && m_framer.overlong()) {
        m_clock.start();
        RequestPlan plan;
        plan.closeAfter = true;
        answer(
            plan,
            HqOutcome::failed(hqstatus::kMalformed, QStringLiteral("要求超過%1位元組").arg(m_server.config().maxRequestBytes)));
    }
}

void Session::answer(const RequestPlan& plan, const HqOutcome& outcome)
{
    if (admitted()) {
        const QString store = outcome.store.isEmpty() ? plan.sale.StoreID : outcome.store;
        QString line = servicelog::field(QStringLiteral("peer"), m_peerText) + servicelog::field(QStringLiteral("store"), store)
            + servicelog::field(QStringLiteral("cmd"), plan.command) + servicelog::field(QStringLiteral("status"), outcome.status)
            + QStringLiteral(" ms=") + QString::number(m_clock.elapsed())
            + servicelog::field(QStringLiteral("text"), outcome.text);
        if (!outcome.detail.isEmpty())
            line += servicelog::field(QStringLiteral("detail"), outcome.detail);
        servicelog::write(outcome.status == hqstatus::kDatabase ? servicelog::Level::Error
                              : outcome.ok()                    ? servicelog::Level::Info
                                                                : servicelog::Level::Warning,
                          line);
    }
    if (m_gone)
        return;
    m_socket->write(framecodec::encodeReply(kHqHeader, plan.command, outcome.status, outcome.count, outcome.text));
    m_lastAnswer.restart();
    if (!m_idle.isActive())
        m_idle.start(m_server.config().idleTimeoutSecs * 1000);
    if (plan.closeAfter) {
        m_gone = true;
        m_socket->disconnectFromHost();
    }
}

void Session::replied(const RequestPlan& plan, const HqOutcome& outcome)
{
    m_busy = false;
    answer(plan, outcome);
    if (m_closing && !m_gone) {
        sendNoticeAndClose(QStringLiteral("TCPCLS"), HqOutcome::done(QString()));
        return;
    }
    endIfDone();
    if (!m_gone) {
        serveFrames();
        readable();
    }
}

void Session::closeOrderly()
{
    m_closing = true;
    if (!m_busy && !m_gone)
        sendNoticeAndClose(QStringLiteral("TCPCLS"), HqOutcome::done(QString()));
}

void Session::sendNoticeAndClose(const QString& command, const HqOutcome& outcome)
{
    m_socket->write(framecodec::encodeReply(kHqHeader, command, outcome.status, outcome.count, outcome.text));
    m_gone = true;
    m_idle.stop();
    m_greeting.stop();
    m_frame.stop();
    m_unread.stop();
    m_socket->disconnectFromHost();
}

void Session::drop(const QString& why)
{
    if (m_gone)
        return;
    servicelog::write(servicelog::Level::Warning,
                      servicelog::field(QStringLiteral("peer"), m_peerText) + servicelog::field(QStringLiteral("closed"), why));
    m_gone = true;
    m_idle.stop();
    m_greeting.stop();
    m_frame.stop();
    m_unread.stop();
    m_socket->abort();
    endIfDone();
}

void Session::disconnected()
{
    if (!m_gone && m_framer.partial())
        servicelog::write(servicelog::Level::Warning,
                          servicelog::field(QStringLiteral("peer"), m_peerText)
                              + servicelog::field(QStringLiteral("closed"), QStringLiteral("left mid-request")));
    m_gone = true;
    m_idle.stop();
    m_greeting.stop();
    m_frame.stop();
    m_unread.stop();
    endIfDone();
}

void Session::endIfDone()
{
    // A request in hand still comes back from its worker; the session waits for it.
    if (m_gone && !m_busy && !m_ended && m_socket->state() == QAbstractSocket::UnconnectedState) {
        m_ended = true;
        emit ended(this);
    }
}
