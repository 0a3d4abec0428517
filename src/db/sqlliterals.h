#pragma once
#include "values/numbertext.h"

#include <QString>
#include <QVariant>

struct Dialect;

// SQL text literal: blanks around dropped, quotes doubled, in single quotes.
QString QuotStr(const QVariant& value);
// SQL date literal in the style of `dialect` (dialectOf the connection it goes to), or NULL
// when the value is no date.
QString QuotDate(const Dialect& dialect, const QVariant& value);
