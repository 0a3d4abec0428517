#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/dispelamsg.h"
#include "frame/errlog.h"
#include "dialogs/pickers.h"
#include "screen/elapanel.h"
#include "screen/fmqm305guard.h"
#include "screen/typedtype.h"
#include "tickets/lookups.h"
#include "tickets/salesqueries.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs a lookup under its logged name; a read that fails is reported there and ends it, the
// fields filled so far keeping their new values.
template <typename Lookup> void runLookup(AppContext& ctx, const QString& loggedName, Lookup&& lookup)
{
    runGuarded(ctx, loggedName, [&] {
        Failure failure;
        if (!lookup(failure))
            WriteErr(ctx, loggedName, failure);
    });
}

}  // namespace

void fmQM305::cmdTKType_Click()
{
    runLookup(m_ctx, QStringLiteral("fmQM305_cmdTKType_Click"), [this](Failure& failure) {
        if (txtTKType->isReadOnly())
            return true;
        elaMsg->setCaption(QStringLiteral("代碼:TKType/TKType1/TPType2"));
        frmCode_ShowPick(m_ctx, lookups::typePickSql(), txtTKType, txtTKDscp, QStringLiteral("券別"), QStringLiteral("券名"));
        m_typeTyped = false;
        // The reads follow whether a type was chosen or not, with what the fields hold now.
        return readChosenType(failure);
    });
}

bool fmQM305::txtDispTKType_Validate()
{
    if (!m_typeTyped || txtDispTKType->isReadOnly())
        return true;
    const QString typed = txtDispTKType->text().trimmed();
    for (QLineEdit* type : {txtTKType, txtTKDscp, txtParentTKType})
        type->clear();
    if (typed.isEmpty()) {
        m_typeTyped = false;
        return true;
    }
    // A code typed is taken as if it had been picked; one not in the code table keeps the
    // clerk in the field, and leaving it again looks it up again.
    const std::optional<sales::TicketType> type = typedType(m_ctx, *txtDispTKType, QStringLiteral("txtDispTKType_Validate"));
    if (!type)
        return false;
    m_typeTyped = false;
    txtTKType->setText(type->code);
    txtTKDscp->setText(type->dscp);
    Failure failure;
    if (!readChosenType(failure)) {
        WriteErr(m_ctx, QStringLiteral("txtDispTKType_Validate"), failure);
        return true;
    }
    // A type with no program code is shown by its code, so the field never looks empty.
    if (txtDispTKType->text().trimmed().isEmpty())
        txtDispTKType->setText(type->code);
    return true;
}

bool fmQM305::readChosenType(Failure& failure)
{
    std::optional<sales::TicketType> type;
    if (!sales::findType(m_ctx.gConn, txtTKType->text(), type, failure))
        return false;
    if (type) {
        txtParentTKType->setText(type->parent.trimmed());
        txtDispTKType->setText(type->progCode);
        // A type without a parent is its own parent.
        if (txtParentTKType->text().isEmpty())
            txtParentTKType->setText(txtTKType->text());
    }
    std::optional<Money> price;
    if (!lookups::readMenuPrice(m_ctx.gConn, txtTKDscp->text(), price, failure))
        return false;
    txtTKPrice->setText(price ? price->text() : QStringLiteral("0"));
    return true;
}

void fmQM305::cmdCust_Click()
{
    runLookup(m_ctx, QStringLiteral("fmQM305_cmdCust_Click"), [this](Failure& failure) {
        if (txtTKCust->isReadOnly())
            return true;
        DispElaMsg(m_ctx, *elaMsg, QStringLiteral("客戶資料查詢中..."));
        if (!frmCode_ShowPick(m_ctx, lookups::customerPickSql(), txtCustNo, txtTKCust, QStringLiteral("客戶編號"),
                              QStringLiteral("客戶名稱")))
            return true;
        clearMessage();
        // Left without a choice, the customer already in the fields is read again.
        if (txtCustNo->text().trimmed().isEmpty())
            return true;
        std::optional<lookups::CustomerContact> contact;
        if (!lookups::readCustomer(m_ctx.gConn, txtCustNo->text(), contact, failure))
            return false;
        if (contact) {
            txtTEL1->setText(contact->tel1);
            txtTEL2->setText(contact->tel2);
            txtMobile->setText(contact->mobile);
            txtZIP->setText(contact->zip);
            txtADDR1->setText(contact->addr1);
            txtADDR2->setText(contact->addr2);
        }
        return true;
    });
}

void fmQM305::cmdStoreID_Click()
{
    runGuarded(m_ctx, QStringLiteral("fmQM305_cmdStoreID_Click"), [this] {
        if (fvMode != ScreenMode::AddNew && fvMode != ScreenMode::Update)
            return;
        elaMsg->setCaption(QStringLiteral("資料表:Store"));
        frmCombo_ShowPick(m_ctx, sales::storePickSql(), txtStoreID, nullptr, lblTKSaleDept->text());
    });
}

void fmQM305::txtTKDateS_DblClick()
{
    runGuarded(m_ctx, QStringLiteral("fmQM305_txtTKDateS_DblClick"), [this] {
        // The test is on the enabled state, so it holds for users who never see the add command.
        if (!cmdAddnew->isEnabled() && fvMode != ScreenMode::Update)
            pickDateInto(txtTKDateS);
    });
}

void fmQM305::txtTKValidDate_DblClick()
{
    runGuarded(m_ctx, QStringLiteral("fmQM305_txtTKValidDate_DblClick"), [this] {
        if (!cmdAddnew->isEnabled())
            pickDateInto(txtTKValidDate);
    });
}

void fmQM305::pickDateInto(QLineEdit* field)
{
    QDate picked;
    if (frmFgDate_PickDate(m_ctx, DBDateSave(m_ctx.dateStyle(), field->text()), picked))
        field->setText(DBDateDisp(m_ctx.dateStyle(), picked));
}

bool fmQM305::openFieldHelper(QLineEdit* field)
{
    if (field == txtStoreID)
        cmdStoreID_Click();
    else if (field == txtTKCust)
        cmdCust_Click();
    else if (field == txtDispTKType || field == txtTKType)
        cmdTKType_Click();
    else if (field == txtTKDateS)
        txtTKDateS_DblClick();
    else if (field == txtTKValidDate)
        txtTKValidDate_DblClick();
    else
        return false;
    return true;
}

void fmQM305::captionClicked(const QLabel* label)
{
    const QString name = label->objectName();
    if (name == QLatin1String("lblTKTYPE"))
        elaMsg->setCaption(QStringLiteral("代碼:TKTYPE"));
    else if (name == QLatin1String("lblTKSaleDept"))
        elaMsg->setCaption(QStringLiteral("代碼:TKSaleDept"));
    else if (name == QLatin1String("lblCustNo") || name == QLatin1String("lblFieldLabel"))
        clearMessage();
}
