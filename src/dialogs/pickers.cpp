/*
 * Turns the program's picker, calendar and keypad calls into requests on ctx.ui, reading rows
 * through readRows first and copying the chosen row or value back into the caller's fields. A
 * cancelled answer leaves the output arguments as they were, except that frmCode_ShowPick clears
 * *fvCode at its start.
 */
#include "dialogs/pickers.h"

#include "frame/appcontext.h"
#include "frame/interaction.h"
#include "dialogs/fgload.h"

#include <QLineEdit>

namespace {

PickRequest request(PickKind kind, const QString& label1, const QString& label2)
{
    PickRequest r;
    r.kind = kind;
    // The two labels become the request's headings for columns 0 and 1.
    r.headings = {label1, label2};
    return r;
}

bool pickDateFrom(AppContext& ctx, const QDate& start, QDate& DATEPICKED)
{
    const std::optional<QDate> picked = ctx.ui->pickDate(start);
    if (!picked)
        return false;
    DATEPICKED = *picked;
    return true;
}

}  // namespace

bool frmCode_ShowPick(AppContext& ctx, const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2, const QString& pvLabel1,
                      const QString& pvLabel2, QString* fvCode)
{
    // *fvCode is cleared even when the call then returns false.
    if (fvCode)
        fvCode->clear();
    // Without a screen the rows are not read at all.
    if (!ctx.ui->canAsk())
        return false;
    PickRequest pick = request(PickKind::Code, pvLabel1, pvLabel2);
    // A failed query and an empty result both end here with false and nothing shown.
    if (!readRows(ctx, QStringLiteral("FGLoad_NoRedraw"), pvSQL, pick.rows) || pick.rows.isEmpty())
        return false;
    const std::optional<int> chosen = ctx.ui->pick(pick);
    // An answer outside the rows counts as no choice: the fields stay as they were, yet the call
    // returns true because the picker was shown.
    if (chosen && *chosen >= 0 && *chosen < pick.rows.size()) {
        const QStringList& row = pick.rows.at(*chosen);
        if (fvCode)
            *fvCode = row.value(0);
        if (ptxt1)
            ptxt1->setText(row.value(0));
        if (ptxt2)
            ptxt2->setText(row.value(1));
    }
    // row.value gives empty text for a missing column, so a one-column row clears ptxt2.
    return true;
}

bool frmCombo_ShowPick(AppContext& ctx, const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2, const QString& pvLabel1,
                       const QString& pvLabel2)
{
    if (!ctx.ui->canAsk())
        return false;
    PickRequest pick = request(PickKind::Combo, pvLabel1, pvLabel2);
    // The result of readRows is ignored, so the picker opens even after a failed query, with
    // whatever rows were read.
    readRows(ctx, QStringLiteral("FGLoad"), pvSQL, pick.rows);
    const std::optional<int> chosen = ctx.ui->pick(pick);
    if (!chosen || *chosen < 0 || *chosen >= pick.rows.size())
        return false;
    const QStringList& row = pick.rows.at(*chosen);
    if (ptxt1)
        ptxt1->setText(row.value(0));
    if (ptxt2 && row.size() > 1)
        ptxt2->setText(row.at(1));
    return true;
}

bool frmFgDate_PickDate(AppContext& ctx, QDate& DATEPICKED)
{
    return pickDateFrom(ctx, QDate(), DATEPICKED);
}

bool frmFgDate_PickDate(AppContext& ctx, const QString& pvDate, QDate& DATEPICKED)
{
    const QString text = pvDate.trimmed();
    // Tries the slash form, then the dash form; a text that fits neither starts the calendar on
    // today.
    QDate start = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    if (!start.isValid())
        start = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    return pickDateFrom(ctx, start.isValid() ? start : QDate::currentDate(), DATEPICKED);
}

bool frmNumKey_ShowInput(AppContext& ctx, QString& pvInputText, const QString& pvDefault, bool pbShowNeg)
{
    const std::optional<QString> typed = ctx.ui->numKey(pvDefault, pbShowNeg);
    if (!typed)
        return false;
    pvInputText = *typed;
    return true;
}
