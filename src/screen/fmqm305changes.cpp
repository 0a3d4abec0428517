#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/msgcatalog.h"
#include "dialogs/flexgrid.h"
#include "hqlink/tksync.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/entrymoney.h"
#include "screen/fmcancelsales.h"
#include "screen/fmqm305guard.h"
#include "tickets/deletesale.h"
#include "values/tkhrecord.h"
#include "tickets/updatesale.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kSureTitle = QStringLiteral("訊息視窗");

// The second question of a deletion: how many tickets go with the sale, and how many of them
// were already used.
QString ticketsQuestion(const SaleToDelete& sale)
{
    QString text = QStringLiteral("此售出記錄共有") + QString::number(sale.tickets) + QStringLiteral("筆 禮券明細");
    if (sale.used > 0)
        text += QStringLiteral("\n且有") + QString::number(sale.used) + QStringLiteral("筆禮券已回收");
    return text + QStringLiteral("\n是否要刪除?");
}

}  // namespace

// No lock is taken for a correction (ExecLockEdit only copies the row), so none is released here.
void fmQM305::confirmUpdate()
{
    QString notice;
    if (!ExecUpdate(notice)) {
        elaMsg->setCaption(notice.isEmpty() ? LocalMsg(m_ctx, QStringLiteral("ErrorIO")) : notice);
        cmdExec->setEnabled(true);
        return;
    }
    RefreshFGListRow(m_ctx, *fgList, false, txtRNo->text());
    SetBrowseMode();
    elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("UPDATED")));
}

bool fmQM305::ExecUpdate(QString& notice)
{
    bool corrected = false;
    notice.clear();
    runGuarded(m_ctx, QStringLiteral("ExecUpdate"), [&] {
        if (!DataCheck()) {
            notice = elaMsg->caption();
            return;
        }
        TKHRecord sale = saleFromFields();
        bool numbered = false;
        sale.RNo = txtRNo->text().trimmed().toLongLong(&numbered);
        // A record number that is no number names no sale; 0 must not stand for one.
        if (!numbered || sale.RNo < 1) {
            WriteErr(m_ctx, QStringLiteral("ExecUpdate"),
                     Failure::of(failurecode::kTypeMismatch,
                                 QStringLiteral("Type mismatch: record number '") + txtRNo->text() + QLatin1Char('\'')));
            return;
        }
        sale.TKBatch = txtTKBatch->text();
        // The amount stands as typed: a correction may price the sale apart from count x price.
        sale.TKAmt = entryMoney(txtTKAmt->text()).value_or(Money());
        // Headquarters reads the dates as the screen shows them.
        KeptAnnouncement kept{ShownDates{txtTKDateS->text(), txtTKValidDate->text()}};
        const CorrectionOutcome outcome =
            updateSale(m_ctx, m_ctx.gConn, sale, m_editVersion, m_outbox && !fvHQIP.isEmpty() ? &kept : nullptr);
        if (outcome.kind == CorrectionOutcome::Refused) {
            m_ctx.ui->sure(SureRequest::message(kSureTitle, outcome.message));
            notice = outcome.message;
            return;
        }
        if (!outcome.failure.isEmpty())
            ShowErr(m_ctx, outcome.failure);
        corrected = outcome.corrected();
        if (corrected && kept.seqNo > 0) {
            const QList<bool> commands = holdCommands();
            sendKept(kept.seqNo, QStringLiteral("更正總公司票券銷售記錄失敗"));
            releaseCommands(commands);
        }
    });
    return corrected;
}

void fmQM305::cmdDelete_Click()
{
    bool enableAgain = true;
    runGuarded(m_ctx, QStringLiteral("cmdDelete_Click"), [&] {
        clearMessage();
        cmdDelete->setEnabled(false);
        if (!listHasRows()) {
            elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("NoDataToDelete")));
            enableAgain = false;
            return;
        }
        if (m_ctx.ui->box(BoxIcon::Question, kAppTitle, LocalMsg(m_ctx, QStringLiteral("ConfirmDelete")), BoxButtons::YesNo)
            != BoxAnswer::Yes)
            return;
        QString notice;
        if (!ExecDelete(notice)) {
            m_ctx.ui->box(BoxIcon::Critical, kAppTitle, LocalMsg(m_ctx, QStringLiteral("ErrorDelRec")));
            return;
        }
        fgList->RemoveItem(fgList->Row());
        if (!listHasRows()) {
            SetInitMode();
            enableAgain = false;
        } else {
            if (fgList->Row() < FlexGrid::FixedRows)
                fgList->setRow(fgList->Rows() - 1);
            DataDisp();
            fgList->ShowCell(fgList->Row(), 0);
        }
        // What headquarters answered stays readable over the position shown.
        if (!notice.isEmpty())
            elaMsg->setCaption(notice);
    });
    if (enableAgain)
        cmdDelete->setEnabled(true);
}

bool fmQM305::ExecDelete(QString& notice)
{
    bool deleted = false;
    notice.clear();
    runGuarded(m_ctx, QStringLiteral("ExecDelete"), [&] {
        const QString rno = txtRNo->text().trimmed();
        if (rno.isEmpty())
            return;
        const QString shownType = txtTKType->text();
        Failure failure;
        const std::optional<SaleToDelete> sale = readSaleToDelete(m_ctx, m_ctx.gConn, rno, shownType, &failure);
        if (!sale) {
            if (!failure.isEmpty())
                ShowErr(m_ctx, failure);
            return;
        }
        if (sale->tickets > 0 && (!m_ctx.ui || !m_ctx.ui->sure(SureRequest::confirmation(kSureTitle, ticketsQuestion(*sale)))))
            return;
        qint64 kept = 0;
        if (!deleteSale(m_ctx, m_ctx.gConn, *sale, shownType, m_outbox ? &kept : nullptr, &failure)) {
            if (!failure.isEmpty())
                ShowErr(m_ctx, failure);
            return;
        }
        deleted = true;
        // Headquarters hears of the deletion once it is committed; what it answers changes nothing here.
        if (fvHQIP.isEmpty())
            return;
        if (sale->storeId != m_ctx.gStoreID) {
            m_ctx.ui->sure(
                SureRequest::message(kSureTitle, QStringLiteral("您刪除非本店售出之票券記錄,系統不會同步刪除總公司的資料")));
            return;
        }
        clearMessage();
        const QList<bool> commands = holdCommands();
        // A deletion kept for headquarters is sent with what else waits; one that was not kept (no sale
        // number, or the sale became another store's meanwhile) is told as before.
        if (kept > 0)
            sendKept(kept, QStringLiteral("刪除總公司票券銷售記錄失敗"));
        else
            DeleteTK2Host(*m_hqLink, fvHQIP, fvHQHeader, sale->storeId, sale->tkBatch);
        releaseCommands(commands);
        notice = elaMsg->caption();
    });
    return deleted;
}

void fmQM305::cmdCancelSales_Click()
{
    runGuarded(m_ctx, QStringLiteral("fmQM305_cmdCancelSales_Click"), [this] {
        clearMessage();
        const int row = fgList->Row();
        if (row < FlexGrid::FixedRows || row > fgList->Rows() - 1) {
            elaMsg->setCaption(QStringLiteral("請先選擇一筆銷售記錄"));
            return;
        }
        const SaleToCancel sale = saleInRow(*fgList, row);
        // The dialog is made at its first use and kept, as every dialog of the program is.
        if (!m_cancelSales) {
            m_cancelSales = std::make_unique<fmCancelSales>(m_ctx, fvSeqLens, this);
            if (m_outbox && !fvHQIP.isEmpty())
                m_cancelSales->setAnnouncer(
                    [this](qint64 seqNo) { sendKept(seqNo, QStringLiteral("取消總公司票券售出記錄失敗")); });
        }
        const bool cancelled = m_cancelSales->ShowForm(sale);
        // The list shows the sale's count and amount as the cancellations left them.
        if (!cancelled || fgList->Row() != row)
            return;
        RefreshFGListRow(m_ctx, *fgList, false, sale.rno);
        if (fvMode == ScreenMode::Browse)
            DataDisp();
    });
}
