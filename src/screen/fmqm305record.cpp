#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "hqlink/tksync.h"
#include "screen/elapanel.h"
#include "screen/entrymoney.h"
#include "screen/entrynumber.h"
#include "screen/fmqm305guard.h"
#include "tickets/entrycheck.h"
#include "tickets/recordsale.h"
#include "values/tkhrecord.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Sales of more tickets than this show how far the writing has come.
constexpr qint64 kProgressFrom = 2000;

}  // namespace

bool fmQM305::ExecAddNew(QString& notice)
{
    bool recorded = false;
    notice.clear();
    m_saleDeclined = false;
    runGuarded(m_ctx, QStringLiteral("ExecAddNew"), [&] {
        normaliseRange();
        if (!DataCheck()) {
            notice = elaMsg->caption();
            return;
        }
        // Tickets the batch does not hold were never issued: stored only when the clerk says so.
        if (m_rangeBeyondBatch
            && (m_ctx.ui->box(BoxIcon::Question, kAppTitle, QStringLiteral("票券號碼超出發行範圍,是否繼續?"), BoxButtons::YesNo,
                              BoxAnswer::No)
                != BoxAnswer::Yes)) {
            m_saleDeclined = true;
            return;
        }
        TKHRecord sale = saleFromFields();
        EntryCheck refusal;
        // Headquarters reads the dates as the screen shows them.
        const ShownDates shown{txtTKDateS->text(), txtTKValidDate->text()};
        KeptAnnouncement kept{shown};
        const RecordOutcome outcome = recordSale(
            m_ctx, m_ctx.gConn, sale, fvTKHost, fvSeqLens, &refusal,
            [this](qint64 written, qint64 total) { showWriteProgress(written, total); }, m_outbox ? &kept : nullptr);
        clearMessage();
        if (outcome == RecordOutcome::NumberingFailed) {
            m_ctx.ui->box(BoxIcon::None, kAppTitle, QStringLiteral("編號作業錯誤!"), BoxButtons::Ok);
            return;
        }
        // Another workstation stored the same tickets after this check: refused as the check would have.
        if (outcome == RecordOutcome::Refused) {
            showEntryCheck(refusal);
            notice = elaMsg->caption();
            return;
        }
        if (outcome != RecordOutcome::Recorded) {
            if (!refusal.failure.isEmpty())
                ShowErr(m_ctx, refusal.failure);
            return;
        }
        txtRNo->setText(QString::number(sale.RNo));
        txtCSNo->setText(sale.CSNO);
        recorded = true;
        // Headquarters hears of the sale once it is committed; what it answers changes nothing here.
        if (!fvHQIP.isEmpty() && sale.RNo > 0) {
            if (m_outbox) {
                sendKept(kept.seqNo, QStringLiteral("新增總公司票券銷售記錄失敗"));
            } else {
                AddTK2Host(*m_hqLink, fvHQIP, fvHQHeader, sale, shown);
            }
            notice = elaMsg->caption();
        }
    });
    return recorded;
}

TKHRecord fmQM305::saleFromFields() const
{
    TKHRecord sale;
    sale.CSNO = txtCSNo->text();
    sale.TKType = txtTKType->text();
    sale.TKDscp = txtTKDscp->text();
    sale.TKNoB = TicketNo(txtTKNoB->text());
    sale.TKNoE = TicketNo(txtTKNoE->text());
    sale.TKDateS = StoredDate::fromTyped(m_ctx.dateStyle(), txtTKDateS->text());
    sale.TKValidDate = StoredDate::fromTyped(m_ctx.dateStyle(), txtTKValidDate->text());
    sale.TKCount = static_cast<int>(entryNumber(txtTKCount->text()).value_or(0));
    // The field's own check refused a price that is no amount.
    sale.TKPrice = entryMoney(txtTKPrice->text()).value_or(Money());
    sale.TKCust = txtTKCust->text();
    sale.TEL1 = txtTEL1->text();
    sale.TEL2 = txtTEL2->text();
    sale.Mobile = txtMobile->text();
    sale.ZIP = txtZIP->text();
    sale.ADDR1 = txtADDR1->text();
    sale.ADDR2 = txtADDR2->text();
    sale.StoreID = txtStoreID->text();
    sale.Remark = txtRemark->text();
    return sale;
}

void fmQM305::showWriteProgress(qint64 written, qint64 total)
{
    if (total < kProgressFrom)
        return;
    elaMsg->setCaption(QStringLiteral("票券寫入中... %1/%2").arg(written).arg(total));
    // Painted now: the writing holds the event loop until it ends.
    elaMsg->repaint();
}

QList<bool> fmQM305::holdCommands()
{
    QList<bool> enabled;
    for (QPushButton* command : allCommands()) {
        enabled.append(command->isEnabled());
        command->setEnabled(false);
    }
    m_busy = true;
    return enabled;
}

void fmQM305::releaseCommands(const QList<bool>& enabled)
{
    m_busy = false;
    const QList<QPushButton*> commands = allCommands();
    for (int i = 0; i < commands.size(); ++i)
        commands[i]->setEnabled(enabled.value(i));
}
