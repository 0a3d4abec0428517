/*
 * Maps role names to a group and rights letters, and lists or writes the QM305 grants in an
 * installation's menu database. list and set go through onMenuDatabase, which enforces the root
 * rule for shared homes and opens the database. grantRole instead works on an already open
 * database and writes a role's grant only when the group has no row yet.
 */
#include "rightscommands.h"
#include "installation.h"
#include "menudatabase.h"
#include "db/menurights.h"
#include "values/tabledefinitions.h"

#include <QSqlRecord>
#include <QTextStream>

namespace {

// The program whose rights qxadmin grants.
const QString kProgram = QStringLiteral("QM305");

// Built once on first use; each entry is a role name, its group and its letters.
const QList<rightscommands::Role>& roles()
{
    static const QList<rightscommands::Role> all{
        {QStringLiteral("clerk"), QStringLiteral("CLERK"), QStringLiteral("RAUQP")},
        {QStringLiteral("manager"), QStringLiteral("MANAGER"), QStringLiteral("RADUQP")}};
    return all;
}

// The letters in their canonical order; nothing when one is not a right's letter.
std::optional<QString> canonicalLetters(const QString& given)
{
    // Uppercased first, so lowercase letters are accepted.
    const QString upper = given.toUpper();
    for (const QChar letter : upper)
        if (!menurights::kRightLetters.contains(letter))
            return std::nullopt;
    QString letters;
    // Walking kRightLetters puts the letters in its order and drops repeats, so "rrq" keeps R and
    // Q once each. Empty input gives an empty string, not nullopt.
    for (const QChar letter : menurights::kRightLetters)
        if (upper.contains(letter))
            letters += letter;
    return letters;
}

}  // namespace

namespace rightscommands {

std::optional<Role> role(const QString& name)
{
    for (const Role& candidate : roles())
        if (candidate.name == name)
            return candidate;
    return std::nullopt;
}

QStringList roleNames()
{
    QStringList names;
    for (const Role& candidate : roles())
        names << candidate.name;
    return names;
}

bool grantRole(const QSqlDatabase& menu, const Installation& installation, const Role& role, Failure& failure)
{
    std::optional<QSqlRecord> existing;
    if (!menurights::rightsRow(menu, role.group, kProgram, installation.apid(), existing, failure))
        return false;
    // An existing row is left as it is, so rights set earlier by hand are kept.
    return existing || menurights::setGrant(menu, {role.group, installation.apid(), kProgram, role.letters}, failure);
}

bool list(const Installation& installation, QTextStream& out, QString& error)
{
    QList<menurights::Grant> rows;
    if (!onMenuDatabase(
            installation, [&](const QSqlDatabase& menu, Failure& failure) { return menurights::grants(menu, rows, failure); },
            error))
        return false;
    // The heading shows kRightLetters so the letters column can be read against it.
    out << QStringLiteral("群組\t系統\t程式\t權限(") << menurights::kRightLetters << QStringLiteral(")\n");
    for (const menurights::Grant& row : std::as_const(rows))
        out << row.grpId << '\t' << row.apid << '\t' << row.progId << '\t' << row.letters << '\n';
    return true;
}

bool set(const Installation& installation, const QString& group, const QString& letters, QString& error)
{
    const std::optional<QString> canonical = canonicalLetters(letters);
    const int longest = tabledefinitions::textLength(u"QX_Right", u"GrpID");
    // The group is checked before the letters, so a bad group is reported even when the letters
    // are bad too. " CLERK" fails because of its leading space.
    if (group.trimmed().isEmpty() || group != group.trimmed() || group.size() > longest) {
        error = QStringLiteral("the group must be 1 to %1 characters without surrounding spaces").arg(longest);
        return false;
    }
    if (!canonical) {
        error = QStringLiteral("rights are letters of ") + menurights::kRightLetters
            + QStringLiteral(" (run, add, delete, update, query, print)");
        return false;
    }
    // The letters are stored in canonical form, for the installation's apid and QM305.
    const menurights::Grant grant{group, installation.apid(), kProgram, *canonical};
    return onMenuDatabase(
        installation, [&](const QSqlDatabase& menu, Failure& failure) { return menurights::setGrant(menu, grant, failure); },
        error);
}

}  // namespace rightscommands
