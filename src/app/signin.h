#pragma once
#include <QString>

class AppContext;

// An installation without the suite's menu program says so in its settings file ([PARAM]
// MenuProgram=N) and names its menu database there (MenuCntStr); its programs ask for the user
// themselves when nothing was handed over.
bool hasMenuProgram(const AppContext& ctx);

// Asks for the user and password, at most three times, and checks them against the password
// hashes of the menu database. On success the run identity (gUserID, gGrpID, gMenuCntStr) is
// that of the signed-in user, as after a hand-off; otherwise false with the reason in `msg`.
bool SignIn(AppContext& ctx, QString& msg);
