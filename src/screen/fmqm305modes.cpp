/*
 * Moves the sale screen between its modes. Each Set...Mode method clears or locks the form, calls
 * showMode to record the mode in fvMode and show its name, enables that mode's commands and then
 * calls EnableEdit. EnableEdit reads fvMode, so showMode has to run first. In the two edit modes
 * EnableEdit also fills the defaults for a new sale, sets which key fields are tab stops and
 * unlocks the form again.
 */
#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/msgcatalog.h"
#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"
#include "screen/elapanel.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

void fmQM305::SetInitMode()
{
    if (!isVisible())
        show();
    ClearForm(this);
    LockForm(this);
    showMode(ScreenMode::Init);
    clearMessage();
    enableCommands(ScreenMode::Init);
    EnableEdit(false);
    cmdAddnew->setFocus();
}

void fmQM305::SetBrowseMode()
{
    clearMessage();
    LockForm(this);
    showMode(ScreenMode::Browse);
    clearMessage();
    enableCommands(ScreenMode::Browse);
    EnableEdit(false);
    // Browsing shows the list's tab and puts focus on the list, which EnableEdit(false) has just
    // enabled.
    tabPage->setCurrentIndex(1);
    fgList->setFocus();
}

void fmQM305::SetAddNewMode()
{
    ClearForm(this);
    UnlockForm(this);
    showMode(ScreenMode::AddNew);
    clearMessage();
    enableCommands(ScreenMode::AddNew);
    EnableEdit(true);
    focusFirstEditable();
}

void fmQM305::SetUpdateMode()
{
    clearMessage();
    UnlockForm(this);
    showMode(ScreenMode::Update);
    clearMessage();
    enableCommands(ScreenMode::Update);
    EnableEdit(true);
    focusFirstEditable();
}

void fmQM305::EnableEdit(bool edit)
{
    clearMessage();
    fgList->setEnabled(!edit);
    if (!edit)
        return;
    tabPage->setCurrentIndex(0);
    // fvMode is already AddNew here because SetAddNewMode calls showMode before EnableEdit. Update
    // mode therefore keeps the values of the record being corrected.
    if (fvMode == ScreenMode::AddNew)
        fillAddNewDefaults();
    // A sale's identity cannot change once recorded: in a correction the key fields are
    // no tab stops, which UnlockForm turns into read-only. The shown type goes with the type.
    const Qt::FocusPolicy keyPolicy = fvMode == ScreenMode::Update ? Qt::ClickFocus : Qt::StrongFocus;
    for (QLineEdit* field : keyFields())
        field->setFocusPolicy(keyPolicy);
    txtDispTKType->setFocusPolicy(keyPolicy);
    // The Set...Mode methods unlocked the form while the previous mode's focus policies still
    // applied; this second call applies the policies just set.
    UnlockForm(this);
    // Cleared so that text left in the shown type field from before is not looked up when the
    // clerk leaves it.
    m_typeTyped = false;
}

void fmQM305::fillAddNewDefaults()
{
    const QDate today = QDate::currentDate();
    txtTKDateS->setText(DBDateDisp(m_ctx.dateStyle(), today));
    // QDate::addYears moves a 29 February to 28 February when the next year is not a leap year.
    txtTKValidDate->setText(DBDateDisp(m_ctx.dateStyle(), today.addYears(1)));
    for (QLineEdit* zero : {txtTKCount, txtTKPrice, txtTKAmt})
        zero->setText(QStringLiteral("0"));
    // The comparison is made on upper case, so the setting matches in any letter case.
    if (m_ctx.gCustApp.toUpper() == QStringLiteral("KWT")) {
        for (QLineEdit* type : {txtParentTKType, txtDispTKType, txtTKType})
            type->setText(QStringLiteral("CG"));
        txtTKDscp->setText(QStringLiteral("折價券"));
    }
    // Outside headquarters the sale is preset to the workstation's own store.
    if (!m_ctx.isHeadquarters())
        txtStoreID->setText(m_ctx.gStoreID);
}

void fmQM305::showMode(ScreenMode mode)
{
    fvMode = mode;
    lblMode->setText(LocalMsg(m_ctx, modeName(mode)));
}

void fmQM305::focusFirstEditable()
{
    // A new sale starts with its type, typed or chosen in the shown type field.
    if (!txtTKType->isReadOnly() && txtDispTKType->isVisibleTo(this)) {
        txtDispTKType->setFocus(Qt::TabFocusReason);
        return;
    }
    // The fallback takes the first field in this order that is editable, a tab stop and visible.
    // In Update mode this skips the key fields, which have only click focus.
    for (QLineEdit* field : {txtTKDscp, txtTKNoB, txtTKNoE, txtTKDateS, txtTKValidDate, txtTKCount, txtTKPrice, txtTKAmt,
                             txtStoreID, txtRemark, txtTKCust, txtTEL1, txtTEL2, txtMobile, txtZIP, txtADDR1, txtADDR2}) {
        if (!field->isReadOnly() && (field->focusPolicy() & Qt::TabFocus) && field->isVisibleTo(this)) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QList<QLineEdit*> fmQM305::keyFields() const
{
    // EnableEdit gives these fields click focus in Update mode, so the price and the range of a
    // recorded sale cannot be edited there.
    return {txtTKBatch, txtTKType, txtTKPrice, txtTKNoB, txtTKNoE, txtTKCount, txtTKDateS};
}
