#pragma once
#include "values/money.h"

#include <QString>
#include <optional>

// The amount of money a price or total field holds: the texts entryNumber reads ("1,250.5",
// "1e3" among them), read exactly to the cent (Money::fromText); nothing for a text that is no
// number or an amount too large to keep.
std::optional<Money> entryMoney(const QString& text);
