#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "frame/interaction.h"
#include "hqlink/hqlink.h"
#include "hqlink/outboxsender.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"

#include <QLabel>
#include <QTimer>

namespace {

// How long a run may go on: after the clerk's own announcement only briefly, since the clerk
// waits for the command to end; the rest is left to the idle runs.
constexpr int kAfterAnnouncementMs = 5000;
constexpr int kIdleRunMs = 20000;

}  // namespace

void fmQM305::startOutbox(int intervalSecs)
{
    m_outbox = std::make_unique<OutboxSender>(m_ctx);
    m_outboxTimer = new QTimer(this);
    m_outboxTimer->setObjectName(QStringLiteral("tmrOutbox"));
    m_outboxTimer->setInterval(intervalSecs * 1000);
    connect(m_outboxTimer, &QTimer::timeout, this, &fmQM305::resendWaiting);
    m_outboxTimer->start();
    // What an earlier run left goes out as soon as the form is up.
    QTimer::singleShot(0, this, &fmQM305::resendWaiting);
}

void fmQM305::resendWaiting()
{
    // Only while the clerk is not in the middle of a sale or a command.
    if (!m_outbox || m_busy || m_ended || (fvMode != ScreenMode::Browse && fvMode != ScreenMode::Init))
        return;
    runGuarded(m_ctx, QStringLiteral("fmQM305_tmrOutbox_Timer"), [this] {
        m_outbox->run({fvHQIP, m_hqLink->ServicePort, fvHQHeader}, kIdleRunMs);
        showWaiting();
    });
}

void fmQM305::sendKept(qint64 seqNo, const QString& failureMessage)
{
    const OutboxSender::Outcome outcome = m_outbox->run({fvHQIP, m_hqLink->ServicePort, fvHQHeader}, kAfterAnnouncementMs);
    showWaiting();
    if (outcome.replies.contains(seqNo)) {
        // The service's own words are shown for confirmation, as for an announcement sent once.
        m_ctx.ui->sure(SureRequest::confirmation(QStringLiteral("訊息視窗"), outcome.replies.value(seqNo)));
        return;
    }
    // Another run (here or at another workstation) is sending: it takes this one along.
    if (!outcome.ran)
        return;
    elaMsg->setCaption(failureMessage + QStringLiteral(",已留待重送"));
}

void fmQM305::showWaiting()
{
    const qint64 waiting = m_outbox ? m_outbox->waitingCount() : 0;
    lblOutbox->setText(QStringLiteral("待傳總部: %1 筆").arg(waiting));
    lblOutbox->setVisible(waiting > 0);
}
