#include "tickets/updatesale.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "tickets/tkhwrite.h"

bool updateSale(AppContext& ctx, const TKHRecord& record)
{
    Failure failure;
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure)) {
        WriteErr(ctx, QStringLiteral("ExecUpdate"), failure);
        return false;
    }
    if (!UPD_TK_H(ctx, record, ctx.gConn))
        return false;
    if (!tx.commit(failure)) {
        WriteErr(ctx, QStringLiteral("ExecUpdate"), failure);
        return false;
    }
    return true;
}
