/*
 * Checks what the clerk types into the sale fields and fills in what follows from it.
 * installFieldChecks hangs a check on each checked field through FieldValidation, keeps a new
 * sale's amount at price times count while it is typed, and registers each command's button as
 * checked before or exempt, as its table row says. The ticket number checks normalise the range,
 * fill a missing end and recount the tickets. DataCheck runs on confirm: it checks the numbers
 * again, passes the range to the shared entry check and then the column limits, and showEntryCheck
 * reports the result and moves the focus.
 */
#include "screen/fmqm305.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/dispelamsg.h"
#include "frame/interaction.h"
#include "frame/msgcatalog.h"
#include "dialogs/formhelpers.h"
#include "screen/elapanel.h"
#include "screen/entrymoney.h"
#include "screen/entrynumber.h"
#include "screen/fieldvalidation.h"
#include "screen/fmqm305guard.h"
#include "tickets/entrycheck.h"
#include "values/salelimits.h"
#include "values/ticketnumber.h"
#include "values/ticketrange.h"

#include <QLineEdit>
#include <QPushButton>

void fmQM305::installFieldChecks()
{
    m_validation = new FieldValidation(this);
    // A field entered is selected whole, also when the check of the field left has just filled it.
    connect(m_validation, &FieldValidation::focusPassed, this, [this](QWidget* next) {
        if (auto* field = qobject_cast<QLineEdit*>(next); field && field->objectName().startsWith(QLatin1String("txt")))
            SelAllText(field);
    });
    // A handler that fails is reported under its own name and lets the focus go.
    const auto install = [this](QLineEdit* field, std::function<bool()> handler) {
        const QString loggedName = field->objectName() + QStringLiteral("_Validate");
        m_validation->setCheck(field, [this, loggedName, handler = std::move(handler)] {
            bool accept = true;
            runGuarded(m_ctx, loggedName, [&] { accept = handler(); });
            return accept;
        });
    };
    install(txtDispTKType, [this] { return txtDispTKType_Validate(); });
    // textEdited fires only for the clerk's own edits, not for setText, so m_typeTyped marks a
    // type code typed by hand.
    connect(txtDispTKType, &QLineEdit::textEdited, this, [this] { m_typeTyped = true; });
    install(txtTKNoB, [this] { return txtTKNoB_Validate(); });
    install(txtTKNoE, [this] { return txtTKNoE_Validate(); });
    install(txtTKCount, [this] { return numberFieldOk(txtTKCount, QStringLiteral("張數一定要是數字")); });
    install(txtTKPrice, [this] { return numberFieldOk(txtTKPrice, QStringLiteral("單價一定要是數字"), true); });
    install(txtTKAmt, [this] { return numberFieldOk(txtTKAmt, QStringLiteral("售價一定要是數字"), true); });
    for (QLineEdit* date : {txtTKDateS, txtTKValidDate, txtFileDate, txtUpdDate})
        install(date, [this, date] { return dateFieldOk(date); });

    // While a new sale is typed its total follows price x count (a whole count); the stored total
    // is computed again from them, whatever the field shows.
    for (QLineEdit* factor : {txtTKCount, txtTKPrice})
        connect(factor, &QLineEdit::textChanged, this, [this] {
            const std::optional<qint64> count = entryCount(txtTKCount->text());
            const std::optional<Money> price = entryMoney(txtTKPrice->text());
            // Outside AddNew, or while either factor does not parse, the amount is left as typed.
            if (fvMode != ScreenMode::AddNew || !count || !price)
                return;
            // times gives no value when the product overflows, and the amount then stays
            // unchanged; a price of 150 and a count of 20 give a total of 3000.
            if (const std::optional<Money> total = price->times(*count))
                txtTKAmt->setText(total->text());
        });

    // Each button is read through its member pointer, so the buttons have to be made before the
    // checks are installed.
    for (const Command& command : commands()) {
        QPushButton* button = this->*command.button;
        switch (command.fieldCheck.value) {
        case FieldCheck::CheckBefore:
            m_validation->checkBefore(button);
            break;
        case FieldCheck::Exempt:
            m_validation->exempt(button);
            break;
        }
    }
}

bool fmQM305::txtTKNoB_Validate()
{
    // An empty or read-only begin number passes untouched; this check never refuses, it only
    // normalises and fills.
    if (txtTKNoB->text().trimmed().isEmpty() || txtTKNoB->isReadOnly())
        return true;
    txtTKNoB->setText(ticketNumberText(txtTKNoB->text()));
    // A single ticket needs typing only once: an empty end takes the begin.
    if (txtTKNoE->text().trimmed().isEmpty())
        txtTKNoE->setText(txtTKNoB->text());
    showTypedCount();
    return true;
}

void fmQM305::showTypedCount()
{
    Failure overflow;
    txtTKCount->setText(
        QString::number(CalcTKCount(TicketNo(txtTKNoB->text()), TicketNo(txtTKNoE->text()), fvSeqLens, &overflow)));
    if (!overflow.isEmpty())
        WriteErr(m_ctx, overflow.where, overflow);
}

bool fmQM305::txtTKNoE_Validate()
{
    if (txtTKNoE->text().trimmed().isEmpty() || txtTKNoE->isReadOnly())
        return true;
    txtTKNoE->setText(ticketNumberText(txtTKNoE->text()));
    if (txtTKNoB->text().trimmed().isEmpty())
        txtTKNoB->setText(txtTKNoE->text());
    showTypedCount();
    Failure failure;
    // The range's issue batch supplies the validity date; a failed lookup is shown as an error, a
    // batch not found as a message, and the field is accepted either way.
    const std::optional<QString> validDate =
        issueBatchValidDate(m_ctx, m_ctx.gConn, TicketNo(txtTKNoB->text()), TicketNo(txtTKNoE->text()), failure);
    if (validDate)
        txtTKValidDate->setText(*validDate);
    else if (!failure.isEmpty())
        ShowErr(m_ctx, failure);
    else
        DispElaMsg(m_ctx, *elaMsg, QStringLiteral("找不到發行檔"));
    return true;
}

bool fmQM305::numberFieldOk(QLineEdit* field, const QString& message, bool money)
{
    if (field->text().trimmed().isEmpty() || field->isReadOnly()
        || (money ? entryMoney(field->text()).has_value() : entryNumber(field->text()).has_value()))
        return true;
    // A number too large for any amount is told so, not that it is no number.
    DispElaMsg(m_ctx, *elaMsg, money && entryNumber(field->text()) ? tooLargeFor(field->objectName()).message : message);
    SelAllText(field);
    return false;
}

bool fmQM305::dateFieldOk(QLineEdit* field)
{
    if (field->text().trimmed().isEmpty() || field->isReadOnly())
        return true;
    // A text with no separated form stays as typed: emptied, it would pass when left again.
    if (const QString separated = dateAddSep(m_ctx.dateStyle(), field->text()); !separated.isEmpty())
        field->setText(separated);
    // An empty result from DBDateSave marks the date as invalid in the configured date style.
    if (!DBDateSave(m_ctx.dateStyle(), field->text()).isEmpty())
        return true;
    DispElaMsg(m_ctx, *elaMsg, LocalMsg(m_ctx, QStringLiteral("ErrorDate")));
    return false;
}

bool fmQM305::DataCheck()
{
    clearMessage();
    m_rangeBeyondBatch = false;
    // Price, count and amount as their own checks would refuse them: F2 leaves a field without them.
    const struct {
        QLineEdit* field;
        QString message;
    } numbers[] = {{txtTKCount, QStringLiteral("張數一定要是數字")},
                   {txtTKPrice, QStringLiteral("單價一定要是數字")},
                   {txtTKAmt, QStringLiteral("售價一定要是數字")}};
    // Count, price and amount are checked in this order; the first that fails takes the focus and
    // stops the confirm.
    for (const auto& number : numbers)
        if (!numberFieldOk(number.field, number.message, number.field != txtTKCount)) {
            number.field->setFocus(Qt::OtherFocusReason);
            SelAllText(number.field);
            return false;
        }
    SaleEntry entry;
    entry.type = txtTKType->text();
    entry.noB = TicketNo(txtTKNoB->text());
    entry.noE = TicketNo(txtTKNoE->text());
    entry.typedDateS = txtTKDateS->text();
    entry.updateMode = fvMode == ScreenMode::Update;
    entry.tkHost = fvTKHost;
    entry.seqLens = fvSeqLens;
    EntryCheck check = ::DataCheck(m_ctx, m_ctx.gConn, entry);
    // In update mode the count is a locked key field: a partly cancelled sale keeps what remains.
    if (check.count > 0 && fvMode == ScreenMode::AddNew)
        txtTKCount->setText(QString::number(check.count));
    // What the columns hold, told before anything is written: a new sale's amount is price x count, a correction's
    // as typed.
    if (check.ok) {
        const Money price = entryMoney(txtTKPrice->text()).value_or(Money());
        const std::optional<Money> amount =
            fvMode == ScreenMode::AddNew ? price.times(check.count) : entryMoney(txtTKAmt->text()).value_or(Money());
        if (const std::optional<LimitRefusal> beyond = beyondColumnLimits(price, amount)) {
            check.ok = false;
            check.message = beyond->message;
            check.focus = beyond->focus;
        }
    }
    if (check.ok && fvMode == ScreenMode::AddNew) {
        // Only a new sale takes the number the check produced and whether its range goes past the
        // batch.
        txtCSNo->setText(check.csno);
        m_rangeBeyondBatch = check.beyondBatch;
    }
    showEntryCheck(check);
    return check.ok;
}

void fmQM305::showEntryCheck(const EntryCheck& check)
{
    if (!check.failure.isEmpty())
        ShowErr(m_ctx, check.failure);
    if (!check.message.isEmpty()) {
        // A SureMessage notice opens a dialog through the interface; any other kind goes to the
        // message panel.
        if (check.notice == NoticeKind::SureMessage) {
            m_ctx.ui->sure(SureRequest::message(QString(), check.message));
        } else {
            DispElaMsg(m_ctx, *elaMsg, check.message);
        }
    }
    if (!check.focus.isEmpty())
        if (auto* focus = findChild<QLineEdit*>(check.focus))
            focus->setFocus(Qt::OtherFocusReason);
}

void fmQM305::normaliseRange()
{
    // A read-only begin number means the range is locked, and nothing is rewritten.
    if (txtTKNoB->isReadOnly())
        return;
    for (QLineEdit* number : {txtTKNoB, txtTKNoE})
        if (!number->text().trimmed().isEmpty())
            number->setText(ticketNumberText(number->text()));
    // A validity date already present, or a range missing either end, is kept as is; unlike the
    // end number's check, a batch not found shows nothing here.
    if (!txtTKValidDate->text().trimmed().isEmpty() || txtTKNoB->text().isEmpty() || txtTKNoE->text().isEmpty())
        return;
    Failure failure;
    if (const std::optional<QString> validDate =
            issueBatchValidDate(m_ctx, m_ctx.gConn, TicketNo(txtTKNoB->text()), TicketNo(txtTKNoE->text()), failure))
        txtTKValidDate->setText(*validDate);
    else if (!failure.isEmpty())
        ShowErr(m_ctx, failure);
}
