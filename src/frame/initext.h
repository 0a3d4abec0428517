#pragma once
#include <QByteArray>
#include <QString>

// One key of the text of a Windows-style settings file (Big5 or UTF-8); empty when the section or
// the key is missing. Sections and keys match without regard to case; values are cut to 255
// characters.
QString iniValue(const QByteArray& bytes, const QString& section, const QString& key);
