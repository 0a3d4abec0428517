#pragma once
#include "values/money.h"

#include <QString>
#include <optional>

// The widest price and amount both kinds of main database keep (TKPrice NUMERIC(14,2), TKAmt NUMERIC(16,2)); SQLite
// would keep more, so the limit is the program's, the same on both.
inline constexpr qint64 kMaxPriceCents = 99'999'999'999'999;
inline constexpr qint64 kMaxAmountCents = 9'999'999'999'999'999;

// What a sale's price or amount does wrong, in the clerk's words, and the entry field it is typed into.
struct LimitRefusal {
    QString message;
    QString focus;  // "txtTKPrice" or "txtTKAmt"
};

// The refusal of a price and the amount it comes to (nothing: price x count could not be kept at all) when one is
// below zero or beyond what the columns hold; nothing when both fit.
std::optional<LimitRefusal> beyondColumnLimits(const Money& price, const std::optional<Money>& amount);

// The refusal of a price or amount typed that is a number too large for any amount.
LimitRefusal tooLargeFor(const QString& field);
