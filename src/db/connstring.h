#pragma once
#include <QString>
#include <QStringList>

// The ADO-style "key=value;" connection string. A value may be braced, ODBC style:
// {a;b=c} holds ";" and "=", and "}}" inside the braces stands for one "}".
namespace connstring {
// Value of a key (keys match without regard to case, blanks around are dropped, braces
// taken off); empty when absent.
QString value(const QString& cntStr, const QString& key);
bool hasKey(const QString& cntStr, const QString& key);
// A value as it must be written after "key=" so that it reads back unchanged: braced when
// it holds a character the string's syntax gives a meaning to, else as it stands.
QString quoteValue(const QString& value);
// The password values a connection string carries, found by pattern so that a malformed
// string (an unclosed brace swallowing the password) still gives them up.
QStringList secrets(const QString& cntStr);
// `text` (a connection string or a driver's reason) with each of `secrets`, and every
// password value written in it, replaced by ***, for messages and logs.
QString masked(const QString& text, const QStringList& secrets = {});
}  // namespace connstring
