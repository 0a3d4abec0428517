#pragma once
#include <QString>

class AppContext;
class StatusPanel;

// Shows a notice in a status panel: flash for 0.2 s and beep `beeps` times.
void DispElaMsg(AppContext& ctx, StatusPanel& panel, const QString& text, int beeps = 2);
