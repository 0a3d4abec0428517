#pragma once
#include <QString>
#include <QVariant>

struct Dialect;

// SQL text literal: blanks around dropped, quotes doubled, in single quotes.
QString QuotStr(const QVariant& value);
// A number as plain decimal text, for SQL statements and the headquarters data alike: at most
// 15 significant digits (so 33.3 * 3 reads 99.9, not its binary neighbour), never an exponent,
// no trailing zeros, whole numbers without a point.
QString plainNumber(double value);
// SQL date literal in the style of `dialect` (dialectOf the connection it goes to), or NULL
// when the value is no date.
QString QuotDate(const Dialect& dialect, const QVariant& value);
