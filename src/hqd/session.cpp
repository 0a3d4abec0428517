#include "hqd/session.h"
#include "hqd/hqdserver.h"
#include "hqd/servicelog.h"
#include "hqlink/framecodec.h"

#include <QTcpSocket>

Session::Session(QTcpSocket* socket, HqdServer& server)
    : QObject(&server)
    , m_socket(socket)
    , m_server(server)
    , m_peerText(socket->peerAddress().toString())
    , m_framer(server.config().maxRequestBytes)
    , m_protocol(server.config().accessCode, server.config().select, socket->peerAddress())
{
    socket->setParent(this);
    // Qt stops reading from the network when this much waits unread: a client that sends while
    // its request runs is held back by TCP instead of filling the service's memory.
    socket->setReadBufferSize(server.config().maxRequestBytes + 1);
    m_idle.setSingleShot(true);
    m_idle.setInterval(server.config().idleTimeoutSecs * 1000);
    connect(&m_idle, &QTimer::timeout, this, [this] { drop(QStringLiteral("idle time-out")); });
    connect(socket, &QTcpSocket::readyRead, this, &Session::readable);
    connect(socket, &QTcpSocket::disconnected, this, &Session::disconnected);
    m_idle.start();
}

void Session::readable()
{
    if (m_busy || m_gone)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        m_idle.start();
    m_framer.feed(bytes);
    serveFrames();
}

void Session::serveFrames()
{
    while (!m_busy && !m_gone) {
        const std::optional<QByteArray> frame = m_framer.next();
        if (!frame)
            break;
        m_clock.start();
        const RequestPlan plan = m_protocol.take(*frame, QDate::currentDate());
        if (m_protocol.wrongCode())
            m_server.wrongAccessCode(m_socket->peerAddress());
        if (plan.job != RequestPlan::Job::None) {
            m_busy = true;
            m_idle.stop();
            m_server.submit(this, plan);
            return;
        }
        answer(plan, plan.reply);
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
    const QString store = outcome.store.isEmpty() ? plan.sale.StoreID : outcome.store;
    QString line = servicelog::field(QStringLiteral("peer"), m_peerText) + servicelog::field(QStringLiteral("store"), store)
        + servicelog::field(QStringLiteral("cmd"), plan.command) + servicelog::field(QStringLiteral("status"), outcome.status)
        + QStringLiteral(" ms=") + QString::number(m_clock.elapsed()) + servicelog::field(QStringLiteral("text"), outcome.text);
    if (!outcome.detail.isEmpty())
        line += servicelog::field(QStringLiteral("detail"), outcome.detail);
    servicelog::write(outcome.status == hqstatus::kDatabase ? servicelog::Level::Error
                          : outcome.ok()                    ? servicelog::Level::Info
                                                            : servicelog::Level::Warning,
                      line);
    if (m_gone)
        return;
    m_socket->write(framecodec::encodeReply(kHqHeader, plan.command, outcome.status, outcome.count, outcome.text));
    m_idle.start();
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
    m_socket->disconnectFromHost();
}

void Session::drop(const QString& why)
{
    if (m_gone)
        return;
    servicelog::write(servicelog::Level::Warning,
                      servicelog::field(QStringLiteral("peer"), m_peerText) + servicelog::field(QStringLiteral("closed"), why));
    m_gone = true;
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
