#include "screen/entrymoney.h"
#include "screen/entrynumber.h"

std::optional<Money> entryMoney(const QString& text)
{
    const std::optional<double> number = entryNumber(text);
    return number ? Money::fromNumber(*number) : std::nullopt;
}
