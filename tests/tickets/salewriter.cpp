// Records one sale and reports on standard output: a second process for the crash test, which
// kills it while it writes. Usage: salewriter <connection string> <first number> <last number> <tail length>
// Prints "started" just before the sale is recorded, "writing" at the first progress report of its rows and
// "recorded <RNo>" after the commit. The sale's
// announcement for headquarters is kept with it, as a store that resends them keeps it.
#include "frame/appcontext.h"
#include "db/connection.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"

#include <QCoreApplication>
#include <QTextStream>
#include <utility>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    AppContext ctx;
    if (!ConnectADO(ctx, args[1], ctx.gConn))
        return 3;
    const int seqLens = args[4].toInt();
    TKHRecord sale;
    sale.CSNO = QStringLiteral("C1");
    sale.TKType = QStringLiteral("G500");
    sale.TKNoB = TicketNo(args[2]);
    sale.TKNoE = TicketNo(args[3]);
    sale.TKDateS = StoredDate(QDate(2026, 12, 13));
    sale.TKValidDate = StoredDate(QDate(2027, 12, 13));
    sale.TKCount = CalcTKCount(sale.TKNoB, sale.TKNoE, seqLens);
    sale.TKPrice = *Money::fromNumber(500);
    sale.StoreID = QStringLiteral("S001");
    QTextStream out(stdout);
    out << "started" << Qt::endl;
    KeptAnnouncement announcement{ShownDates{QStringLiteral("2026/12/13"), QStringLiteral("2027/12/13")}};
    bool writing = false;
    const SaleProgress progress = [&](qint64, qint64) {
        if (!std::exchange(writing, true))
            out << "writing" << Qt::endl;
    };
    if (recordSale(ctx, ctx.gConn, sale, QString(), seqLens, nullptr, progress, &announcement) != RecordOutcome::Recorded)
        return 4;
    out << "recorded " << sale.RNo << Qt::endl;
    return 0;
}
