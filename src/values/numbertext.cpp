#include "values/numbertext.h"

QString plainNumber(double value)
{
    // Rounded to 15 digits first; the 'g' form already drops trailing zeros. An exponent is
    // then written out as zeros before or after the digits.
    const QString g = QString::number(value, 'g', 15);
    const qsizetype e = g.indexOf(QLatin1Char('e'));
    if (e < 0)
        return g == QStringLiteral("-0") ? QStringLiteral("0") : g;
    const bool negative = g.startsWith(QLatin1Char('-'));
    QString digits = g.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int point = g.mid(e + 1).toInt() + 1;  // digits before the decimal point
    QString text;
    if (point <= 0)
        text = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        text = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return negative ? QLatin1Char('-') + text : text;
}
