#pragma once
#include <QString>
#include <optional>

class Installation;
class QTextStream;

// Backing up an installation's SQLite databases while the clerks work, and putting a backup back.
// Each returns false with a one-line reason in `error`.
namespace backupcommands {

constexpr int kDefaultKeep = 7;

// The number of generations to keep, from the text of --keep: 1 to 9999.
std::optional<int> keepCount(const QString& text);

// Copies the main and the menu database of `installation` into a new generation in `folder`
// (empty: BAK/ beside DAT/), each one snapshot taken while others go on writing, checked before the
// generation is complete; then keeps only the newest `keep` generations. Writes what it made and
// removed.
bool backup(const Installation& installation, const QString& folder, int keep, QTextStream& out, QString& error);

// Checks both databases of the generation folder `generation` (integrity and the program's
// tables) and changes nothing unless both pass; then replaces the installation's databases with
// them, each in one transaction, so that the programs working on them see either the old or the
// restored database. Writes what it restored.
bool restore(const Installation& installation, const QString& generation, QTextStream& out, QString& error);

}  // namespace backupcommands
