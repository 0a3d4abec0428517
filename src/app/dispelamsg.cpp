/*
 * Shows `text` in the status panel with a full bar, repaints, beeps `beeps` times, pauses 0.2
 * seconds, then empties the bar.
 */
#include "app/dispelamsg.h"
#include "app/appcontext.h"
#include "app/interaction.h"
#include "app/statuspanel.h"
#include "app/waits.h"

void DispElaMsg(AppContext& ctx, StatusPanel& panel, const QString& text, int beeps)
{
    panel.setCaption(text);
    panel.setFloodPercent(100);
    if (ctx.ui)
        ctx.ui->processEvents();
    for (int i = 0; i < beeps && ctx.ui; ++i)
        ctx.ui->beep();
    Wait(0.2f);
    panel.setFloodPercent(0);
}
