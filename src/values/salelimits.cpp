/*
 * Turns a sale's price and its price-times-count amount into one refusal for the clerk, naming the
 * entry field to focus, or into nothing when both fit.
 */
#include "values/salelimits.h"

namespace {

const QString kPriceField = QStringLiteral("txtTKPrice");
const QString kAmountField = QStringLiteral("txtTKAmt");

}  // namespace

LimitRefusal tooLargeFor(const QString& field)
{
    // Any field other than the price field gets the amount's refusal.
    return field == kPriceField ? LimitRefusal{QStringLiteral("單價超過上限 999,999,999,999.99"), kPriceField}
                                : LimitRefusal{QStringLiteral("售價超過上限 9,999,999,999,999.99"), kAmountField};
}

std::optional<LimitRefusal> beyondColumnLimits(const Money& price, const std::optional<Money>& amount)
{
    if (price.cents() < 0)
        return LimitRefusal{QStringLiteral("單價不可小於0"), kPriceField};
    if (price.cents() > kMaxPriceCents)
        return tooLargeFor(kPriceField);
    // A missing amount means times() overflowed, and it is reported as the amount being too large.
    if (!amount || amount->cents() > kMaxAmountCents)
        return tooLargeFor(kAmountField);
    if (amount->cents() < 0)
        return LimitRefusal{QStringLiteral("售價不可小於0"), kAmountField};
    return std::nullopt;
}
