#pragma once
#include "values/money.h"

#include <QString>
#include <optional>

// The amount of money a price or total field holds: its number (entryNumber) to the cent;
// nothing for a text that is no number or an amount too large to keep.
std::optional<Money> entryMoney(const QString& text);
