#include "screen/entrymoney.h"
#include "screen/entrynumber.h"

std::optional<Money> entryMoney(const QString& text)
{
    if (!entryNumber(text))
        return std::nullopt;
    // A text entryNumber took may group its thousands with commas or start with the minus sign U+2212; plain, its
    // digits are read as they stand.
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    plain.replace(QChar(0x2212), QLatin1Char('-'));
    return Money::fromText(plain);
}
