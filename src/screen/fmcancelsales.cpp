/*
 * Shows one sale's tickets and takes a range of them back to the unsold state. The constructor
 * builds the layout once. ShowForm refills it from the sale it is given, locks the cancel range to
 * the whole sale under one customer setting, and runs the dialog modally. Each press of the cancel
 * button checks the range with checkCancel, asks for confirmation, calls cancelTickets and reports
 * to the status line or through ShowErr. Any success sets the flag that ShowForm returns. All line
 * edits share one event filter that handles Enter and arrow navigation and selects the text on
 * focus.
 */
#include "screen/fmcancelsales.h"
#include "frame/appcontext.h"
#include "frame/dispelamsg.h"
#include "frame/interaction.h"
#include "dialogs/formhelpers.h"
#include "dialogs/programfonts.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// At this customer only a whole sale can be taken back.
bool wholeSaleOnly(const AppContext& ctx)
{
    // The configured customer code is upper-cased first, so the comparison ignores case.
    return ctx.gCustApp.toUpper() == QStringLiteral("WUM");
}

}  // namespace

// The window hints give a title bar and a close button only, with no minimize or maximize.
fmCancelSales::fmCancelSales(AppContext& ctx, int seqLens, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_seqLens(seqLens)
{
    setObjectName(QStringLiteral("fmCancelSales"));
    setWindowTitle(QStringLiteral("取消售出"));
    setModal(true);
    setFont(programFont(kMingFamily, 12));

    auto* lblHead = new QLabel(QStringLiteral("取消售出"), this);
    lblHead->setObjectName(QStringLiteral("lblHead1"));
    lblHead->setFont(programFont(kKaiFamily, 20, true));
    lblHead->setAlignment(Qt::AlignCenter);

    // The sale's own fields are shown only: no tab stops, so UnlockForm leaves them read-only.
    txtTKDscp = addField("txtTKDscp", false);
    txtTKBatch = addField("txtTKBatch", false);
    txtCSNo = addField("txtCSNo", false);
    txtTKNoB = addField("txtTKNoB", false);
    txtTKNoE = addField("txtTKNoE", false);
    txtCancelTKNoB = addField("txtCancelTKNoB", true);
    txtCancelTKNoE = addField("txtCancelTKNoE", true);
    cmdExecCancel = new QPushButton(QStringLiteral("取消售票券售出"), this);
    cmdExecCancel->setObjectName(QStringLiteral("cmdExecCancel"));
    cmdExit = new QPushButton(QStringLiteral("&Z結束"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Enter moves between the fields and presses the button it reaches; no button is the default.
    for (QPushButton* button : {cmdExecCancel, cmdExit}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(36);
    }
    elaMsg = new ElaPanel(this);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setMinimumHeight(28);

    auto* lblBatch = caption(this, QStringLiteral("批次號:"));
    auto* lblCSNo = caption(this, QStringLiteral("發行批次號:"));
    // Hidden, yet ShowForm still writes the sale's batch values into these fields.
    for (QWidget* hidden : {static_cast<QWidget*>(txtTKBatch), static_cast<QWidget*>(txtCSNo), static_cast<QWidget*>(lblBatch),
                            static_cast<QWidget*>(lblCSNo)})
        hidden->hide();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    grid->addWidget(caption(this, QStringLiteral("券名:")), 0, 0);
    grid->addWidget(txtTKDscp, 0, 1, 1, 3);
    grid->addWidget(lblBatch, 1, 0);
    grid->addWidget(txtTKBatch, 1, 1);
    grid->addWidget(lblCSNo, 1, 2);
    grid->addWidget(txtCSNo, 1, 3);
    grid->addWidget(caption(this, QStringLiteral("起號:")), 2, 0);
    grid->addWidget(txtTKNoB, 2, 1);
    grid->addWidget(caption(this, QStringLiteral("迄號:")), 2, 2);
    grid->addWidget(txtTKNoE, 2, 3);
    grid->addWidget(caption(this, QStringLiteral("取消起號:")), 3, 0);
    grid->addWidget(txtCancelTKNoB, 3, 1);
    grid->addWidget(caption(this, QStringLiteral("取消迄號:")), 3, 2);
    grid->addWidget(txtCancelTKNoE, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExecCancel);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 10);
    layout->setSpacing(12);
    layout->addWidget(lblHead);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(elaMsg);
    setMinimumWidth(560);

    // Only the cancel fields and the buttons are chained; the shown-only fields take click focus
    // and stay out of the Tab order.
    setTabOrder(txtCancelTKNoB, txtCancelTKNoE);
    setTabOrder(txtCancelTKNoE, cmdExecCancel);
    setTabOrder(cmdExecCancel, cmdExit);

    connect(cmdExecCancel, &QPushButton::clicked, this, &fmCancelSales::cmdExecCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &fmCancelSales::reject);
    connect(elaMsg, &ElaPanel::clicked, this, [this] { elaMsg->setCaption(QString()); });

    runGuarded(m_ctx, QStringLiteral("fmCancelSales_Form_Load"), [this] { UnlockForm(this); });
}

QLineEdit* fmCancelSales::addField(const char* name, bool tabStop)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    field->setMinimumHeight(30);
    // Every field sends its key and focus events through this dialog's eventFilter.
    field->installEventFilter(this);
    return field;
}

bool fmCancelSales::ShowForm(const SaleToCancel& sale)
{
    // Reset on each showing, so a showing that cancels nothing returns false even after an earlier
    // one succeeded.
    m_cancelled = false;
    bool shown = false;
    runGuarded(m_ctx, QStringLiteral("fmCancelSales_ShowForm"), [&] {
        ClearForm(this);
        elaMsg->setCaption(QString());
        m_sale = sale;
        txtCSNo->setText(sale.csno);
        txtTKBatch->setText(sale.tkBatch);
        txtTKNoB->setText(sale.tkNoB.text());
        txtTKNoE->setText(sale.tkNoE.text());
        txtTKDscp->setText(sale.tkDscp);
        // For the whole-sale customer, the cancel range is the sale's full range: prefilled, not
        // editable, and click focus only. Otherwise the clerk types the range.
        const bool whole = wholeSaleOnly(m_ctx);
        if (whole) {
            txtCancelTKNoB->setText(sale.tkNoB.text());
            txtCancelTKNoE->setText(sale.tkNoE.text());
        }
        for (QLineEdit* field : {txtCancelTKNoB, txtCancelTKNoE}) {
            field->setFocusPolicy(whole ? Qt::ClickFocus : Qt::StrongFocus);
            setFieldEditable(field, !whole);
        }
        CenterForm(this);
        focusFirstCancelField();
        shown = true;
    });
    // If filling fails inside runGuarded, the dialog is not shown and the result stays false.
    if (shown)
        exec();
    return m_cancelled;
}

void fmCancelSales::focusFirstCancelField()
{
    // With the cancel fields locked, the focus goes to the cancel button instead.
    if (txtCancelTKNoB->isReadOnly())
        cmdExecCancel->setFocus(Qt::OtherFocusReason);
    else
        txtCancelTKNoB->setFocus(Qt::OtherFocusReason);
}

void fmCancelSales::cmdExecCancel_Click()
{
    // Only this sets m_cancelled to true, so one successful range marks the whole showing.
    runGuarded(m_ctx, QStringLiteral("fmCancelSales_cmdExecCancel_Click"), [this] {
        if (execCancel())
            m_cancelled = true;
    });
    // execCancel disables the dialog before the database work; it is enabled again whatever the
    // outcome.
    setEnabled(true);
    // Puts the clerk back on the first cancel field, ready for another range.
    if (isVisible())
        focusFirstCancelField();
}

bool fmCancelSales::execCancel()
{
    elaMsg->setCaption(QString());
    // checkCancel weighs the typed range against the sale and the sequence length. It returns
    // Accepted, or Refused with a message for the status line, or Failed with an error for
    // ShowErr.
    const CancelCheck range = checkCancel(m_ctx, m_ctx.gConn, m_sale, txtCancelTKNoB->text(), txtCancelTKNoE->text(), m_seqLens);
    if (range.outcome == CancelCheck::Refused)
        DispElaMsg(m_ctx, *elaMsg, range.message);
    if (range.outcome == CancelCheck::Failed)
        ShowErr(m_ctx, range.failure);
    if (range.outcome != CancelCheck::Accepted)
        return false;
    // A range from 105 to 110 reads "105-110"; a single ticket 105 reads just "105".
    const QString numbers =
        range.end == range.start ? range.start.text() : range.start.text() + QLatin1Char('-') + range.end.text();
    if (!m_ctx.ui->sure(SureRequest::confirmation(QStringLiteral("訊息視窗"),
                                                  QStringLiteral("將回復票券為未售出的狀態,票券號:") + numbers
                                                      + QStringLiteral("\n是否要執行?"))))
        return false;
    // Disabled so that no second press can start another cancellation while this one runs.
    setEnabled(false);
    qint64 kept = 0;
    // A kept number is asked for only when an announcer is set; without one, kept stays 0 and no
    // announcement follows.
    const CancelCheck done = cancelTickets(m_ctx, m_ctx.gConn, m_sale, range, m_announce ? &kept : nullptr);
    // A ticket used while the question was read: refused as the check would have.
    if (done.outcome == CancelCheck::Refused)
        DispElaMsg(m_ctx, *elaMsg, done.message);
    if (done.outcome == CancelCheck::Failed)
        ShowErr(m_ctx, done.failure);
    if (done.outcome != CancelCheck::Accepted)
        return false;
    // Only the cancel fields are emptied, ready for the next range; the sale's own fields keep
    // their values.
    txtCancelTKNoB->clear();
    txtCancelTKNoE->clear();
    DispElaMsg(m_ctx, *elaMsg, QStringLiteral("成功取消票券售出"));
    // kept above zero is the number under which cancelTickets kept an announcement.
    if (kept > 0)
        m_announce(kept);
    return true;
}

bool fmCancelSales::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Enter and the arrows move between the fields; the Enter character never reaches a box.
        if (SendKeyTab(field, static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if (event->type() == QEvent::FocusIn) {
        // After the focus has settled: a click places the caret once the focus has arrived.
        SelAllText(field);
        // The queued call is tied to the field, so it is dropped if the field is destroyed first.
        QTimer::singleShot(0, field, [field] { SelAllText(field); });
    }
    return QDialog::eventFilter(watched, event);
}
