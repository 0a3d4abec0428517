#pragma once
#include <QString>

// A number as plain decimal text, for SQL statements and the headquarters data alike: at most
// 15 significant digits (so 33.3 * 3 reads 99.9, not its binary neighbour), never an exponent,
// no trailing zeros, whole numbers without a point.
QString plainNumber(double value);
