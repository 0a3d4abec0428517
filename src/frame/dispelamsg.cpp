/*
 * Flashes a notice: the caption and a full flood bar are painted before the beeps and the 0.2 s
 * pause, then the bar empties.
 */
#include "frame/dispelamsg.h"
#include "frame/appcontext.h"
#include "frame/interaction.h"
#include "frame/statuspanel.h"
#include "frame/waits.h"

void DispElaMsg(AppContext& ctx, StatusPanel& panel, const QString& text, int beeps)
{
    panel.setCaption(text);
    panel.setFloodPercent(100);
    ctx.ui->processEvents();
    for (int i = 0; i < beeps; ++i)
        ctx.ui->beep();
    Wait(0.2f);
    panel.setFloodPercent(0);
}
