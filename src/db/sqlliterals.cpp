#include "db/sqlliterals.h"
#include "db/dialect.h"
#include "frame/datetext.h"

QString QuotStr(const QVariant& value)
{
    QString text = value.isNull() ? QString() : value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Only blanks are dropped, as the spreadsheet-era Trim did; tabs and line breaks stay.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return QLatin1Char('\'') + text.mid(b, e - b) + QLatin1Char('\'');
}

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

QString QuotDate(const Dialect& dialect, const QVariant& value)
{
    const auto dt = readDate(value);
    if (!dt)
        return QStringLiteral("NULL");
    const QString slashed = dt->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QString oracle = QStringLiteral("TO_DATE('") + slashed + QStringLiteral("','YYYY/MM/DD HH24:MI:SS')");
    if (dialect.dateQuote == QStringLiteral("TO_DATE"))
        return oracle;
    if (dialect.dateQuote == QStringLiteral("'")) {
        QString text = dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (text.endsWith(QStringLiteral("00:00:00")))
            text = text.left(10);
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return dialect.dateQuote + slashed + dialect.dateQuote;
}
