#pragma once
#include "values/failure.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// An amount of money in whole cents, as headquarters' tables keep prices and amounts (two
// decimals). Sums and products are exact: 33.30 x 3 is 99.90, never its binary neighbour.
//
//   Money::fromText(u"12.345")->text() == "12.35"   Money::fromNumber(500)->text() == "500"
class Money {
public:
    // Larger amounts (in cents) are refused: ten times what the widest amount column holds.
    static constexpr qint64 kMaxCents = 100'000'000'000'000'000;

    Money() = default;
    // The nearest cent to `value` as its 15 significant digits read it, halves away from zero;
    // nothing when the value is not finite or beyond kMaxCents.
    static std::optional<Money> fromNumber(double value);
    // The amount a decimal text states, read digit by digit: blanks around, an optional sign, digits with an optional
    // point and fraction, an optional exponent ("12.5", "-0.05", "+3", ".5", "1e5", "1.0e-05"); the third decimal
    // rounds half away from zero ("0.285" is 29 cents, "0.2849999999999999999" 28). Nothing for any other text,
    // the empty one included, or an amount beyond kMaxCents.
    static std::optional<Money> fromText(QStringView text);
    // The amount a money column holds as either kind of database gives it: NUMERIC's text read exactly, a number the
    // driver computed as fromNumber reads it; 0 for NULL or what no amount can hold.
    static Money fromColumn(const QVariant& value);

    qint64 cents() const { return m_cents; }
    // Plain decimal text for SQL statements and the headquarters data: no exponent, no trailing
    // zeros, whole amounts without a point ("1250", "12.5", "-0.05").
    QString text() const;
    // This amount `count` times; nothing when the product is beyond kMaxCents.
    std::optional<Money> times(qint64 count) const;
    // The failure to record when `times(count)` gave nothing ("Overflow: 3 x 12.5").
    Failure overflowTimes(qint64 count) const;

    friend bool operator==(Money a, Money b) { return a.m_cents == b.m_cents; }

private:
    explicit Money(qint64 cents)
        : m_cents(cents)
    {}
    qint64 m_cents = 0;
};
