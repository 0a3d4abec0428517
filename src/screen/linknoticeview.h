#pragma once
#include "hqlink/linknotice.h"

class AppContext;
class StatusPanel;

// How the main screen shows what the headquarters link tells the clerk: a failure as every failure
// is shown, the service's refusal and warnings in the program's box, messages and replies in the
// message window, notices on the status line (`statusLine`) with its flash and beeps.
void showLinkNotice(AppContext& ctx, StatusPanel& statusLine, const LinkNotice& notice);
