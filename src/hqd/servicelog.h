#pragma once
#include <QString>

// The service's log: one line per event on standard error, with the priority prefix a systemd
// journal reads ("<6>" information, "<4>" warning, "<3>" error), in UTF-8.
namespace servicelog {
enum class Level { Error = 3, Warning = 4, Info = 6 };

void write(Level level, const QString& text);
// ` key="value"`: line breaks and other control characters become blanks and quotes are escaped,
// so that one request stays one line.
QString field(const QString& key, const QString& value);
}  // namespace servicelog
