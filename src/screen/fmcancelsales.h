#pragma once
#include "tickets/cancelsale.h"

#include <QDialog>
#include <functional>

class AppContext;
class ElaPanel;
class QLineEdit;
class QPushButton;

// The cancel-sales dialog: returns a sub-range of one sale's tickets to the unsold state. Made
// once and kept; each showing starts from the sale it is given, and several ranges can be
// cancelled before it is closed (結束 or Esc).
//
//   if (!m_cancelSales) m_cancelSales = std::make_unique<fmCancelSales>(ctx, fvSeqLens, this);
//   if (m_cancelSales->ShowForm(saleInRow(*fgList, row))) ... re-read the sale's row
//
// Object names: txtTKDscp, txtTKBatch and txtCSNo (hidden), txtTKNoB, txtTKNoE, txtCancelTKNoB,
// txtCancelTKNoE, cmdExecCancel, cmdExit, elaMsg.
class fmCancelSales : public QDialog {
    Q_OBJECT
public:
    fmCancelSales(AppContext& ctx, int seqLens, QWidget* parent = nullptr);

    // Shows the dialog modally for the sale and returns when it is closed; true when at least
    // one range was cancelled meanwhile.
    bool ShowForm(const SaleToCancel& sale);

    // Who tells headquarters of a cancellation kept for it (the number of the kept announcement);
    // without one nothing is kept.
    void setAnnouncer(std::function<void(qint64 seqNo)> announce) { m_announce = std::move(announce); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addField(const char* name, bool tabStop);
    void cmdExecCancel_Click();
    bool execCancel();
    void focusFirstCancelField();

    AppContext& m_ctx;
    const int m_seqLens;
    QLineEdit* txtTKDscp;
    QLineEdit* txtTKBatch;
    QLineEdit* txtCSNo;
    QLineEdit* txtTKNoB;
    QLineEdit* txtTKNoE;
    QLineEdit* txtCancelTKNoB;
    QLineEdit* txtCancelTKNoE;
    QPushButton* cmdExecCancel;
    QPushButton* cmdExit;
    ElaPanel* elaMsg;

    // The sale as it was handed over; its price prices what remains.
    SaleToCancel m_sale;
    bool m_cancelled = false;
    std::function<void(qint64 seqNo)> m_announce;
};
