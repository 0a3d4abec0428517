/*
 * Casts the context's interaction to ReportWindows; one without them yields null.
 */
#include "dialogs/reportwindows.h"
#include "frame/appcontext.h"
#include "frame/interaction.h"

ReportWindows* reportWindows(const AppContext& ctx)
{
    return dynamic_cast<ReportWindows*>(ctx.ui);
}
