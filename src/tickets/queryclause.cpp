/*
 * Turns typed query conditions into a WHERE clause. Dates go through the date style into their
 * stored form, and ticket numbers are padded or normalised. An unreadable date stops the build
 * with a message instead of a clause.
 */
#include "tickets/queryclause.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "db/sqlliterals.h"
#include "values/ticketno.h"
#include "values/ticketnumber.h"

namespace {

// The stored form of a typed date, or empty when it is no date.
QString savedDate(const AppContext& ctx, const QString& text)
{
    return DBDateSave(ctx.dateStyle(), dateAddSep(ctx.dateStyle(), text));
}

bool appendDate(const AppContext& ctx, const Dialect& dialect, const QString& text, const QString& fragment, QString& where,
                QString& error)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return true;
    const QString saved = savedDate(ctx, typed);
    if (saved.isEmpty()) {
        // Written as NULL the condition would match nothing and look like an empty result.
        error = kErrorDateText;
        return false;
    }
    where += fragment + QuotDate(dialect, saved);
    return true;
}

}  // namespace

// For example, ("12345", 3) gives "123" and ("7", 4) gives "0007"; a length of zero or less gives
// empty text.
QString PadNumber(const QString& decimalText, int length)
{
    if (length <= 0)
        return {};
    return decimalText.left(length).rightJustified(length, QLatin1Char('0'));
}

QString queryNumberValue(const QString& text, int fixedLens)
{
    if (fixedLens <= 0)
        return TicketNo(text).text();
    return PadNumber(tailDigits(QStringView(text).trimmed()), fixedLens);
}

bool checkQueryDate(const AppContext& ctx, const QString& text, QString& shown)
{
    // An empty field is allowed and shown unchanged.
    if (text.trimmed().isEmpty()) {
        shown = text;
        return true;
    }
    const QString withSep = dateAddSep(ctx.dateStyle(), text);
    if (DBDateSave(ctx.dateStyle(), withSep).isEmpty())
        return false;
    shown = withSep;
    return true;
}

bool buildQueryWhere(const AppContext& ctx, const Dialect& dialect, const QueryConditions& c, int fixedLens, QString& where,
                     QString& error)
{
    // The always-true start lets every condition be added with a leading And.
    QString w = QStringLiteral(" Where  1 = 1 ");
    if (!c.tkType.trimmed().isEmpty())
        w += QStringLiteral(" And TKType = ") + QuotStr(c.tkType);
    // A store installation ignores the typed store and uses its own.
    if (!ctx.isHeadquarters())
        w += QStringLiteral(" And StoreID = ") + QuotStr(ctx.gStoreID);
    else if (!c.storeID.trimmed().isEmpty())
        w += QStringLiteral(" And StoreID = ") + QuotStr(c.storeID);
    // On an unreadable date, `where` is left untouched and `error` holds the message.
    if (!appendDate(ctx, dialect, c.dateB, QStringLiteral(" And TKDateS >= "), w, error)
        || !appendDate(ctx, dialect, c.dateE, QStringLiteral(" And TKDateS <= "), w, error))
        return false;
    // A sale matches when its range meets the typed one: its last number is at or after the typed
    // first, and its first is at or before the typed last.
    if (!c.noB.trimmed().isEmpty())
        w += QStringLiteral(" And TKNoE >= ") + QuotStr(queryNumberValue(c.noB, fixedLens));
    if (!c.noE.trimmed().isEmpty())
        w += QStringLiteral(" And TKNoB <= ") + QuotStr(queryNumberValue(c.noE, fixedLens));
    where = w;
    return true;
}
