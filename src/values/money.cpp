/*
 * Converts amounts between doubles, decimal text, database column values and a signed count of
 * whole cents. fromNumber writes the double as plain 15-digit text and reads that text's digits,
 * fromText walks the characters itself, and fromColumn picks one of the two by the variant's type;
 * all three end in the private cents constructor. text() writes cents back in a form fromText
 * reads, and times checks a product against kMaxCents.
 */
#include "values/money.h"
#include "values/numbertext.h"

#include <cmath>
#include <cstdlib>

namespace {

// Only ASCII 0-9 count as digits, so other Unicode digits end the number.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Beyond this an exponent leaves no digit within the places an amount has, either way.
constexpr qint64 kExponentBound = 1'000'000;

// The places an amount's digits take: 10^14 (amounts stay below 10^15) down to cents (10^-2).
constexpr int kTopPlace = 14;
constexpr int kCentPlace = -2;

}  // namespace

std::optional<Money> Money::fromNumber(double value)
{
    // kMaxCents / 100 is the same limit in whole units, 10^15.
    if (!std::isfinite(value) || std::fabs(value) >= double(kMaxCents) / 100)
        return std::nullopt;
    // Rounded on the decimal text, so that 0.285 (stored as 0.28499999...) is 29 cents.
    const QString text = plainNumber(value);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? digits : digits.left(point);
    const QStringView fraction = point < 0 ? QStringView() : digits.mid(point + 1);
    // Worked: -1.005 gives "-1.005", so whole 1 is 100 cents, fraction "005" adds 0, the third
    // digit 5 makes 101, and the sign gives -101: rounding is done on the magnitude.
    qint64 cents = whole.toLongLong() * 100;
    for (qsizetype i = 0; i < 2; ++i)
        cents += (i < fraction.size() ? fraction[i].digitValue() : 0) * (i == 0 ? 10 : 1);
    if (fraction.size() > 2 && fraction[2].digitValue() >= 5)
        ++cents;
    return Money(negative ? -cents : cents);
}

std::optional<Money> Money::fromText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    // The sign is noted before it is skipped and applied only at the end.
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    // The digits without the point, and how many of them stand before it.
    QString digits;
    while (i < text.size() && isDigit(text[i]))
        digits += text[i++];
    qint64 point = digits.size();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            digits += text[i++];
    }
    // Texts with no digit, such as "", "-" or ".", are refused; ".5" passes with point 0.
    if (digits.isEmpty())
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        const bool down = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        // An exponent needs a digit, so "1e" and "1e+" are refused.
        if (i == text.size() || !isDigit(text[i]))
            return std::nullopt;
        qint64 exponent = 0;
        while (i < text.size() && isDigit(text[i]))
            exponent = qMin(exponent * 10 + text[i++].digitValue(), kExponentBound);
        point += down ? -exponent : exponent;
    }
    // Anything left over, such as "12a" or "1,000", refuses the whole text.
    if (i != text.size())
        return std::nullopt;
    // The digit at a decimal place (10^place), 0 where the text has none.
    const auto digitAt = [&digits, point](qint64 place) {
        // Worked: "12.345" has digits "12345" and point 2, so place 1 is index 0 ('1'), place -2
        // is index 3 ('4') and place -3 is index 4 ('5').
        const qint64 at = point - 1 - place;
        return at >= 0 && at < digits.size() ? digits[at].digitValue() : 0;
    };
    // Digits standing above 10^14 must all be zero: "0001" passes, "1e15" is refused.
    for (qint64 at = 0; at < point - 1 - kTopPlace && at < digits.size(); ++at)
        if (digits[at] != u'0')
            return std::nullopt;
    qint64 cents = 0;
    // The 17 places from 10^14 down to 10^-2 fold into cents; "12.345" gives 1234 here and 1235
    // after the rounding below.
    for (int place = kTopPlace; place >= kCentPlace; --place)
        cents = cents * 10 + digitAt(place);
    if (digitAt(kCentPlace - 1) >= 5)
        ++cents;
    if (cents >= kMaxCents)
        return std::nullopt;
    return Money(negative ? -cents : cents);
}

Money Money::fromColumn(const QVariant& value)
{
    // Only typed doubles and floats go through fromNumber; everything else, integers and NULL
    // included, is read as text, and NULL's empty text gives 0.
    const bool computed = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    return (computed ? fromNumber(value.toDouble()) : fromText(value.toString())).value_or(Money());
}

QString Money::text() const
{
    const qint64 magnitude = std::llabs(m_cents);
    // Worked: -1205 cents gives "-12" here and ".05" below; 1250 gives "12" and ".5", as a tens
    // digit is always written but a zero units digit never.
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
    // The compiler builtin reports qint64 overflow; the product may reach kMaxCents in either
    // direction but not go past it.
    if (__builtin_mul_overflow(m_cents, count, &product) || product > kMaxCents || product < -kMaxCents)
        return std::nullopt;
    return Money(product);
}
