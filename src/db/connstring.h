#pragma once
#include <QString>

// The ADO-style "key=value;" connection string.
namespace connstring {
// Value of a key (keys match without regard to case, blanks around are dropped); empty when absent.
QString value(const QString& cntStr, const QString& key);
bool hasKey(const QString& cntStr, const QString& key);
// The string with every password value replaced by ***, for messages and logs.
QString masked(const QString& cntStr);
}  // namespace connstring
