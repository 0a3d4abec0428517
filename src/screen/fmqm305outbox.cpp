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
    m_outboxNotice.clear();
    if (outcome.replies.contains(seqNo)) {
        showWaiting();
        // The service's own words are shown for confirmation, as for an announcement sent once.
        m_ctx.ui->sure(SureRequest::confirmation(QStringLiteral("訊息視窗"), outcome.replies.value(seqNo)));
        return;
    }
    if (outcome.refusals.contains(seqNo)) {
        // Sending it again would be refused again: the clerk reads why, the office decides (qxadmin hq-outbox).
        m_outboxNotice = failureMessage + QStringLiteral(",總部拒收");
        elaMsg->setCaption(m_outboxNotice);
        showWaiting();
        m_ctx.ui->sure(SureRequest::confirmation(QStringLiteral("訊息視窗"), outcome.refusals.value(seqNo)));
        return;
    }
    // Another run (here or at another workstation) is sending: it takes this one along.
    if (outcome.ran) {
        m_outboxNotice = failureMessage + QStringLiteral(",已留待重送");
        elaMsg->setCaption(m_outboxNotice);
    }
    showWaiting();
}

void fmQM305::showWaiting()
{
    const OutboxSender::Counts counts = m_outbox ? m_outbox->counts() : OutboxSender::Counts{};
    QString text = QStringLiteral("待傳總部: %1 筆").arg(counts.waiting);
    if (counts.refused != 0)
        text += QStringLiteral("  總部拒收: %1 筆").arg(counts.refused);
    lblOutbox->setText(text);
    lblOutbox->setVisible(counts.waiting != 0 || counts.refused != 0);
    // A failure told while it waited is stale once nothing waits any more.
    if (counts.waiting == 0 && !m_outboxNotice.isEmpty() && elaMsg->caption() == m_outboxNotice
        && !m_outboxNotice.endsWith(QStringLiteral("總部拒收"))) {
        elaMsg->setCaption(QString());
        m_outboxNotice.clear();
    }
}
