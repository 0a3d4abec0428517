// How long the pickers take to come up over lists of growing size: the query read alone
// (scripted choice) and the whole call with the real window (query, grid load, show, Esc).
#include "frame/appcontext.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"
#include "dialogs/pickers.h"
#include "dialogs/qtinteraction.h"
#include "testhome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// Creates benchcust and fills it with `count` rows in one transaction, returning false at the
// first failed step; codes are zero-padded to six digits (i = 42 gives C000042), so Order By
// CustNo follows i.
bool fillCustomers(AppContext& ctx, int count)
{
    Failure failure;
    if (!sqlexec::exec(ctx.gConn, QStringLiteral("CREATE TABLE benchcust(CustNo TEXT, CustName TEXT)"), failure))
        return false;
    TransactionGuard tx(ctx.gConn);
    if (!tx.begin(failure))
        return false;
    for (int i = 0; i < count; ++i) {
        const QString sql = QStringLiteral("INSERT INTO benchcust VALUES ('C%1', '客戶名稱%1')").arg(i, 6, 10, QLatin1Char('0'));
        if (!sqlexec::exec(ctx.gConn, sql, failure))
            return false;
    }
    return tx.commit(failure);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString sql = QStringLiteral("Select CustNo , CustName From benchcust Order By CustNo");
    out << "rows\tquery read ms\tuntil shown ms (medians of 5)\n";
    // Each size gets a fresh TestHome, so CREATE TABLE starts from an empty database.
    for (const int rows : {100, 1000, 10000}) {
        TestHome home;
        if (!home.openSqliteMain() || !fillCustomers(home.ctx, rows)) {
            std::fprintf(stderr, "cannot set up %d rows\n", rows);
            return 1;
        }
        QLineEdit code, name;
        QList<qint64> read, shown;
        QtInteraction dialogs;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            // With ctx.ui still the home's own, this call times only the query read, without the
            // real window.
            frmCode_ShowPick(home.ctx, sql, &code, &name);
            read.append(t.elapsed());

            // Switched to the real dialogs only for the second call, then restored so the next
            // run's first call is scripted again.
            home.ctx.ui = &dialogs;
            // Runs from the picker's own event loop, as soon as it is on screen.
            QTimer::singleShot(0, [&] {
                shown.append(t.elapsed());
                if (QWidget* d = QApplication::activeModalWidget())
                    QTest::keyClick(d->findChild<FlexGrid*>(), Qt::Key_Escape);
            });
            t.restart();
            frmCode_ShowPick(home.ctx, sql, &code, &name);
            home.ctx.ui = &home.ui;
        }
        std::sort(read.begin(), read.end());
        std::sort(shown.begin(), shown.end());
        // Index 2 of five sorted times is the median.
        out << rows << '\t' << read.at(2) << '\t' << shown.at(2) << '\n';
        out.flush();
    }
    return 0;
}
