#pragma once
#include <QString>
#include <QVariant>

class AppContext;

// SQL text literal: blanks around dropped, quotes doubled, in single quotes.
QString QuotStr(const QVariant& value);
// SQL date literal in the connected kind's style, or NULL when the value is no date.
// `provider` "MSDAORA" forces the Oracle form.
QString QuotDate(const AppContext& ctx, const QVariant& value, const QString& provider = {});
