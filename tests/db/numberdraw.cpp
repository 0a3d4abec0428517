// Draws numbers from one series and prints their texts, one per line: a second process
// for the concurrent-numbering test. Usage: numberdraw <connection string> <count> <period>
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/numbering.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    AppContext ctx;
    if (!ConnectADO(ctx, args[1], ctx.gConn))
        return 3;
    QTextStream out(stdout);
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) {
        long long number = 0;
        QString text;
        if (!basADODB_getXXNo(ctx, QStringLiteral("TK"), args[3], number, text))
            return 4;
        out << number << ' ' << text << '\n';
    }
    return 0;
}
