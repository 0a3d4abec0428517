/*
 * Looks up the trimmed field text as a ticket type. A failed read is logged and returns nothing;
 * an unknown code warns the clerk, refocuses the field and selects its text.
 */
#include "screen/typedtype.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"

#include <QLineEdit>

std::optional<sales::TicketType> typedType(AppContext& ctx, QLineEdit& field, const QString& loggedName)
{
    std::optional<sales::TicketType> type;
    Failure failure;
    if (!sales::findType(ctx.gConn, field.text().trimmed(), type, failure)) {
        WriteErr(ctx, loggedName, failure);
        return std::nullopt;
    }
    if (!type) {
        ctx.ui->box(BoxIcon::Warning, kAppTitle, sales::kUnknownTypeText);
        field.setFocus();
        field.selectAll();
    }
    return type;
}
