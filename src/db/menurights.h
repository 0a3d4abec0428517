#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <optional>

// The rights of the menu database (QX_Right, by group and program) and whether a user is listed
// (QX_User), as the rights step reads them.
namespace menurights {

// True in `listed` when QX_User holds a row for the user.
bool userListed(const QSqlDatabase& menu, const QString& userId, bool& listed, Failure& failure);

// The group's rights row for the program, its flags by column (RFlag, AFlag, DFlag, UFlag, QFlag,
// PFlag); nothing when there is none. With `apid` only the row of that application system, the
// program's name matched in capitals.
bool rightsRow(const QSqlDatabase& menu, const QString& grpId, const QString& progId, const std::optional<QString>& apid,
               std::optional<QSqlRecord>& row, Failure& failure);

// The letters of the flag columns in their order: run, add, delete, update, query, print.
inline const QString kRightLetters = QStringLiteral("RADUQP");

// One rights row: the letters of kRightLetters whose flag is "Y", in that order.
struct Grant {
    QString grpId, apid, progId, letters;
};

// Every rights row, ordered by group, application system and program.
bool grants(const QSqlDatabase& menu, QList<Grant>& rows, Failure& failure);

// Replaces the group's rights row for the program: "Y" for each letter of `grant.letters`, "N" for
// the others of kRightLetters.
bool setGrant(const QSqlDatabase& menu, const Grant& grant, Failure& failure);

}  // namespace menurights
