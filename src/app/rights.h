#pragma once
#include <QString>

class AppContext;
class MainScreen;

// Takes over the user hand-off of the menu program (usable once), or in an installation without
// a menu program signs the user in when nothing was handed over (SignIn), checks that the user
// exists and that the user's group may run `progId`, and hides the commands of `screen`
// whose right the group lacks. False with the reason in `msg` when the run is refused.
bool SetRight(AppContext& ctx, const QString& progId, QString& msg, MainScreen* screen = nullptr);

// Run right of a group on a program, read from the main database.
bool ChkRight(AppContext& ctx, const QString& grpId, const QString& progId);

// One right flag ("A", "D", "U", "Q" or "P") of a group on a program, upper-cased, read from
// the menu database; empty when there is no such right.
QString ChkRightADUQP(AppContext& ctx, const QString& grpId, const QString& progId, const QString& letter);
