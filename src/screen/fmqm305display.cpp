/*
 * Shows the selected row of the sales list in the entry fields, steps through the list and readies
 * a stored sale for correction. columnFields ties each grid column to a field by position, and
 * DataDisp, ExecLockEdit and the row change handler all copy through it. A move command either
 * changes the grid's current row or reports the start or end of the list, then hands the focus to
 * the list unless the entry page is in front. m_lastShownRow records the row the fields show.
 */
#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "frame/msgcatalog.h"
#include "dialogs/flexgrid.h"
#include "frame/errlog.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"
#include "tickets/updatesale.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Columns whose fields a correction starts from: the sale's identity and what the clerk may
// change; the contact columns stay as DataDisp showed them.
constexpr int kLockEditColumns[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 20};

}  // namespace

QList<QLineEdit*> fmQM305::columnFields() const
{
    // The order is the grid's column order: field n takes column n, and the indexes in
    // kLockEditColumns count in this list.
    return {txtRNo,         txtCSNo,    txtTKBatch, txtTKType,  txtTKDscp, txtTKNoB,    txtTKNoE,  txtTKDateS,
            txtTKValidDate, txtTKCount, txtTKPrice, txtTKAmt,   txtTKCust, txtTEL1,     txtTEL2,   txtMobile,
            txtZIP,         txtADDR1,   txtADDR2,   txtStoreID, txtRemark, txtFileDate, txtUpdDate};
}

bool fmQM305::listHasRows() const
{
    // True only with at least one data row below the fixed header rows.
    return fgList->Rows() > FlexGrid::FixedRows;
}

void fmQM305::DataDisp()
{
    clearMessage();
    // The cursor is restored after runGuarded, which catches whatever the copy throws, so a
    // failing display still gives it back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runGuarded(m_ctx, QStringLiteral("DataDisp"), [this] {
        const int row = fgList->Row();
        // An empty list or a current row among the header rows leaves the fields as they were.
        if (!listHasRows() || row < FlexGrid::FixedRows)
            return;
        const QList<QLineEdit*> fields = columnFields();
        for (int col = 0; col < fields.size(); ++col)
            fields[col]->setText(fgList->TextMatrix(row, col));
        txtDispTKType->setText(txtTKType->text());
        m_lastShownRow = row;
        showPosition();
    });
    QApplication::restoreOverrideCursor();
}

void fmQM305::showPosition()
{
    // The position shown is the grid row number itself, over the count of rows below the fixed
    // header rows.
    elaMsg->setCaption(QStringLiteral("第%1/%2筆資料").arg(fgList->Row()).arg(fgList->Rows() - FlexGrid::FixedRows));
}

bool fmQM305::ExecLockEdit()
{
    const int row = fgList->Row();
    if (!listHasRows() || row < FlexGrid::FixedRows)
        return false;
    // The correction starts from the sale as stored now, and its version is kept: the write refuses it when another
    // workstation changes the sale meanwhile. The version is read first, so a change between the two reads refuses.
    Failure failure;
    std::optional<QByteArray> version;
    if (!saleVersion(m_ctx.gConn, fgList->TextMatrix(row, 0).trimmed().toLongLong(), version, failure)) {
        WriteErr(m_ctx, QStringLiteral("ExecLockEdit"), failure);
        return false;
    }
    if (!version) {
        elaMsg->setCaption(QStringLiteral("此筆銷售記錄已被其他工作站刪除,請重新查詢"));
        return false;
    }
    // A row that cannot be read again starts no correction and keeps no version.
    if (!RefreshFGListRow(m_ctx, *fgList, false, fgList->TextMatrix(row, 0)))
        return false;
    m_editVersion = *version;
    DataDisp();
    const QList<QLineEdit*> fields = columnFields();
    // After DataDisp filled every field, the identity and editable columns are written once more
    // from the refreshed row.
    for (const int col : kLockEditColumns)
        fields[col]->setText(fgList->TextMatrix(row, col));
    return true;
}

void fmQM305::fgList_RowColChange()
{
    runGuarded(m_ctx, QStringLiteral("fgList_RowColChange"), [this] {
        // Outside Browse the fields hold an entry or correction, and a row change leaves them
        // alone.
        if (fvMode != ScreenMode::Browse)
            return;
        const int row = fgList->Row();
        // A change of column alone stays on the shown row and does not reload the fields.
        if (row != m_lastShownRow)
            DataDisp();
        if (row >= FlexGrid::FixedRows && !fgList->rowIsVisible(row))
            fgList->ShowCell(row, 0);
    });
}

void fmQM305::cmdFirst_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdFirst_Click"), [this] {
        clearMessage();
        if (!listHasRows())
            return;
        if (fgList->Row() == 1)
            elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("RecBOF")));
        else
            fgList->setRow(1);
        afterMove();
    });
}

void fmQM305::cmdPrevious_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdPrevious_Click"), [this] {
        clearMessage();
        if (!listHasRows())
            return;
        if (fgList->Row() <= 1)
            elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("RecBOF")));
        else
            fgList->setRow(fgList->Row() - 1);
        afterMove();
    });
}

void fmQM305::cmdNext_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdNext_Click"), [this] {
        clearMessage();
        if (!listHasRows())
            return;
        // Row 1 is taken as the first data row; qMax sends a current row of 0 or -1 to row 1, and
        // with Rows() at 5 a current row of 4 gives 5, which reports the end instead.
        const int next = qMax(fgList->Row() + 1, 1);
        if (next >= fgList->Rows())
            elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("RecEOF")));
        else
            fgList->setRow(next);
        afterMove();
    });
}

void fmQM305::cmdLast_Click()
{
    runGuarded(m_ctx, QStringLiteral("cmdLast_Click"), [this] {
        clearMessage();
        if (!listHasRows())
            return;
        const int last = fgList->Rows() - 1;
        if (fgList->Row() == last)
            elaMsg->setCaption(LocalMsg(m_ctx, QStringLiteral("RecEOF")));
        else
            fgList->setRow(last);
        afterMove();
    });
}

void fmQM305::afterMove()
{
    // With the entry page in front the focus is left in place; otherwise the list takes it.
    if (!entryPageInFront())
        fgList->setFocus();
}
