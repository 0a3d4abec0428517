/*
 * Builds SQL literal text for values that are spliced straight into statements: QuotStr for text,
 * and QuotDate for dates in the form named by the dateQuote of the connection's Dialect.
 */
#include "db/sqlliterals.h"
#include "db/dialect.h"
#include "values/datetext.h"

QString QuotStr(const QVariant& value)
{
    QString text = value.isNull() ? QString() : value.toString();
    // Quotes are doubled before the trimming, so it's becomes 'it''s', and a null value becomes
    // ''.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Only blanks are dropped, as the spreadsheet-era Trim did; tabs and line breaks stay.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return QLatin1Char('\'') + text.mid(b, e - b) + QLatin1Char('\'');
}

QString QuotDate(const Dialect& dialect, const QVariant& value)
{
    const auto dt = readDate(value);
    if (!dt)
        return QStringLiteral("NULL");
    const QString slashed = dt->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QString oracle = QStringLiteral("TO_DATE('") + slashed + QStringLiteral("','YYYY/MM/DD HH24:MI:SS')");
    // TO_DATE selects the Oracle form and a single quote selects the ISO form; any other dateQuote
    // is put on both sides of the slashed text.
    if (dialect.dateQuote == QStringLiteral("TO_DATE"))
        return oracle;
    if (dialect.dateQuote == QStringLiteral("'")) {
        QString text = dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A value at midnight is written as its date alone, the ten characters yyyy-MM-dd.
        if (text.endsWith(QStringLiteral("00:00:00")))
            text = text.left(10);
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return dialect.dateQuote + slashed + dialect.dateQuote;
}
