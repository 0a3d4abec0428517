#pragma once
#include <QString>

// The per-user settings store: application / section / key texts, kept in
// $XDG_CONFIG_HOME/QX/<application>.ini (group = section). Files are readable by
// their owner only, because they hold scrambled passwords.
namespace settingsstore {
QString get(const QString& application, const QString& section, const QString& key);
// False when the file cannot be written; `problem` then says why, in the clerk's words, naming the
// file (and the line of a format error). A UTF-8 byte-order mark that an editor put in front of
// the file is dropped first: it is no error.
bool set(const QString& application, const QString& section, const QString& key, const QString& value,
         QString* problem = nullptr);
QString fileOf(const QString& application);
// Why the settings file of `application` cannot be written now, in the words set() uses (a line in
// the wrong format, a file or folder that cannot be written); empty when nothing stands in the way.
QString writeProblem(const QString& application);
}  // namespace settingsstore

// One key of a Windows-style settings file; empty when the file, the section or the key is
// missing. Sections and keys match without regard to case; values are cut to 255 characters.
QString ReadIni(const QString& file, const QString& section, const QString& key);
