#pragma once
#include <QString>

class AppContext;
struct Dialect;

// Building the WHERE clause of a sales query from what the clerk typed; no widgets, so the
// clause can be checked on its own.
//
//   QueryConditions c;  c.noB = QStringLiteral("500");
//   QString where, error;
//   if (buildQueryWhere(ctx, dialectOf(ctx.gConn), c, fixedLens, where, error))  sql += where;

struct QueryConditions {
    QString tkType;        // the picked type code
    QString storeID;       // counts at headquarters only
    QString dateB, dateE;  // issue dates as shown in the fields
    QString noB, noE;      // ticket numbers
};

// " Where  1 = 1 " and one " And ..." per filled-in condition, in the SQL of the
// connection it is for (dialectOf). A store
// installation always limits the sales to its own store. False (with `error`) when a date cannot be read.
bool buildQueryWhere(const AppContext& ctx, const Dialect& dialect, const QueryConditions& conditions, int fixedLens,
                     QString& where, QString& error);

// The number as `length` characters: cut to its first `length` digits, zeros in front.
QString PadNumber(const QString& decimalText, int length);
// The value a typed ticket number stands for: the ticket number as stored (TicketNo) when
// fixedLens is 0, otherwise its numeric value (read as a ticket-number tail) padded to fixedLens.
QString queryNumberValue(const QString& text, int fixedLens);

// The date check of a date field: true for an empty field, or when the text (separators
// added where missing) is a valid date; `shown` then receives the text to show.
bool checkQueryDate(const AppContext& ctx, const QString& text, QString& shown);

// The message of a date that cannot be read.
inline const QString kErrorDateText = QStringLiteral("日期格式錯誤");
