#include "values/money.h"
#include "values/numbertext.h"

#include <cmath>
#include <cstdlib>

std::optional<Money> Money::fromNumber(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= double(kMaxCents) / 100)
        return std::nullopt;
    // Rounded on the decimal text, so that 0.285 (stored as 0.28499999...) is 29 cents.
    const QString text = plainNumber(value);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? digits : digits.left(point);
    const QStringView fraction = point < 0 ? QStringView() : digits.mid(point + 1);
    qint64 cents = whole.toLongLong() * 100;
    for (qsizetype i = 0; i < 2; ++i)
        cents += (i < fraction.size() ? fraction[i].digitValue() : 0) * (i == 0 ? 10 : 1);
    if (fraction.size() > 2 && fraction[2].digitValue() >= 5)
        ++cents;
    return Money(negative ? -cents : cents);
}

QString Money::text() const
{
    const qint64 magnitude = std::llabs(m_cents);
    QString text = (m_cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100);
    if (const qint64 cents = magnitude % 100; cents != 0) {
        text += QLatin1Char('.') + QString::number(cents / 10);
        if (cents % 10 != 0)
            text += QString::number(cents % 10);
    }
    return text;
}

Failure Money::overflowTimes(qint64 count) const
{
    return Failure::of(failurecode::kOverflow,
                       QStringLiteral("Overflow: ") + QString::number(count) + QStringLiteral(" x ") + text());
}

std::optional<Money> Money::times(qint64 count) const
{
    qint64 product = 0;
    if (__builtin_mul_overflow(m_cents, count, &product) || product > kMaxCents || product < -kMaxCents)
        return std::nullopt;
    return Money(product);
}
