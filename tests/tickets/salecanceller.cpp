// Cancels part of a recorded sale and reports on standard output: a second process for the crash test, which kills
// it while it works. Usage:
//   salecanceller <connection string> <RNo> <CSNO> <TKBatch> <TKNoB> <TKNoE> <TKPrice> <cancel start> <cancel end> <tail length>
//                 [<store>]
// Prints "started" when the range was accepted, just before it is cancelled, and "cancelled" after the commit. With a
// store, it is this store's own: the cancellation keeps its "TK_CAN" for headquarters in the same transaction.
#include "frame/appcontext.h"
#include "db/connection.h"
#include "tickets/cancelsale.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 11 && args.size() != 12)
        return 2;
    AppContext ctx;
    if (!ConnectADO(ctx, args[1], ctx.gConn))
        return 3;
    ctx.gStoreID = args.value(11);
    const SaleToCancel sale{args[2], args[3], args[4], TicketNo(args[5]), TicketNo(args[6]), args[7]};
    const CancelCheck range = checkCancel(ctx, ctx.gConn, sale, args[8], args[9], args[10].toInt());
    if (range.outcome != CancelCheck::Accepted)
        return 4;
    QTextStream out(stdout);
    out << "started" << Qt::endl;
    qint64 kept = 0;
    if (cancelTickets(ctx, ctx.gConn, sale, range, ctx.gStoreID.isEmpty() ? nullptr : &kept).outcome != CancelCheck::Accepted)
        return 5;
    out << "cancelled" << Qt::endl;
    return 0;
}
