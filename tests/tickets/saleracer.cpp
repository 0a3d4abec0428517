// One workstation of the race tests and of the concurrent-sales benchmark (driven through tests/support/racers.h). It
// keeps one connection and takes commands on standard input, one a line, fields separated by tabs, each beginning
// with a start file and the microseconds to act after the start:
//   <start file> <late> record <type> <first number> <last number> <tail length>
//   <start file> <late> cancel <RNo> <CSNO> <TKBatch> <TKNoB> <TKNoE> <price> <cancel start> <cancel end> <tail length>
//   <start file> <late> use <ticket number>
//   <start file> <late> delete <RNo> <type shown>
//   <start file> <late> correct <RNo> <CSNO> <TKBatch> <type> <TKNoB> <TKNoE> <price> <amount> <store>
// For each it first does what the clerk's screen does before the key is pressed (the entry check of a sale, the check
// of a cancel range, the reading of a sale to delete), prints "ready", waits (at most 30 s) until the start file
// exists and the late microseconds have passed, acts, and prints the milliseconds the action took and its outcome, separated by a
// tab: "recorded <RNo>", "refused <message>", "cancelled", "used <rows>" (another program of the store marking a ticket used),
// "deleted", "corrected", or "failed <what the program reported>". Usage: saleracer <connection string>
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "scriptedinteraction.h"
#include "tickets/cancelsale.h"
#include "tickets/deletesale.h"
#include "tickets/entrycheck.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"
#include "tickets/updatesale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <functional>

namespace {

const QString kDateS = QStringLiteral("2026/12/13");
const QDate kValidDate(2027, 12, 13);

using Action = std::function<QString()>;

// A sale of `type` from `first` to `last` with the dates every station uses.
TKHRecord saleOf(const QString& type, const QString& first, const QString& last)
{
    TKHRecord sale;
    sale.TKType = type;
    sale.TKDscp = QStringLiteral("禮券");
    sale.TKNoB = TicketNo(first);
    sale.TKNoE = TicketNo(last);
    sale.TKDateS = StoredDate(QDate::fromString(kDateS, QStringLiteral("yyyy/MM/dd")));
    sale.TKValidDate = StoredDate(kValidDate);
    return sale;
}

struct Station {
    AppContext ctx;
    ScriptedInteraction ui;

    // What the program reported last, on one line.
    QString failed(const QString& what = {})
    {
        QString text = what;
        if (!ui.boxes.isEmpty())
            text = ui.boxes.last().text.simplified();
        ui.boxes.clear();
        return QStringLiteral("failed ") + text;
    }
    // A failure the program handed back, shown as the screen shows it, on one line.
    QString shown(const Failure& failure)
    {
        if (!failure.isEmpty())
            ShowErr(ctx, failure);
        return failed();
    }

    Action record(const QStringList& f)
    {
        const int seqLens = f[4].toInt();
        SaleEntry entry;
        entry.type = f[1];
        entry.noB = TicketNo(f[2]);
        entry.noE = TicketNo(f[3]);
        entry.typedDateS = kDateS;
        entry.seqLens = seqLens;
        const EntryCheck check = DataCheck(ctx, ctx.gConn, entry);
        if (!check.ok)
            return [this, check] {
                return check.message.isEmpty() ? shown(check.failure)
                                               : QStringLiteral("refused before the start: ") + check.message;
            };
        return [this, f, seqLens] {
            TKHRecord sale = saleOf(f[1], f[2], f[3]);
            sale.TKCount = CalcTKCount(sale.TKNoB, sale.TKNoE, seqLens);
            sale.TKPrice = *Money::fromNumber(500);
            sale.StoreID = QStringLiteral("S001");
            EntryCheck refusal;
            switch (recordSale(ctx, ctx.gConn, sale, QString(), seqLens, &refusal)) {
            case RecordOutcome::Recorded:
                return QStringLiteral("recorded ") + QString::number(sale.RNo);
            case RecordOutcome::Refused:
                return QStringLiteral("refused ") + refusal.message;
            case RecordOutcome::NumberingFailed:
                return failed(QStringLiteral("numbering"));
            case RecordOutcome::WriteFailed:
                break;
            }
            return shown(refusal.failure);
        };
    }

    Action cancel(const QStringList& f)
    {
        const SaleToCancel sale{f[1], f[2], f[3], TicketNo(f[4]), TicketNo(f[5]), f[6]};
        const CancelCheck range = checkCancel(ctx, ctx.gConn, sale, f[7], f[8], f[9].toInt());
        return [this, sale, range] {
            if (range.outcome != CancelCheck::Accepted)
                return range.outcome == CancelCheck::Refused ? QStringLiteral("refused before the start: ") + range.message
                                                             : shown(range.failure);
            const CancelCheck done = cancelTickets(ctx, ctx.gConn, sale, range);
            if (done.outcome == CancelCheck::Accepted)
                return QStringLiteral("cancelled");
            return done.outcome == CancelCheck::Refused ? QStringLiteral("refused ") + done.message : shown(done.failure);
        };
    }

    Action use(const QStringList& f)
    {
        return [this, f] {
            Failure failure;
            long rows = 0;
            if (!sqlexec::exec(ctx.gConn,
                               QStringLiteral("UPDATE TK_I SET TKDateU = ")
                                   + QuotDate(dialectOf(ctx.gConn), QStringLiteral("2026/12/20"))
                                   + QStringLiteral(", UStoreID = 'U1' WHERE TKNo = ") + QuotStr(f[1]),
                               failure, &rows))
                return failed(failure.description.simplified());
            return QStringLiteral("used ") + QString::number(rows);
        };
    }

    Action remove(const QStringList& f)
    {
        const std::optional<SaleToDelete> sale = readSaleToDelete(ctx, ctx.gConn, f[1], f[2]);
        return [this, sale, f] {
            if (!sale)
                return failed(QStringLiteral("the sale was not read"));
            Failure failure;
            return deleteSale(ctx, ctx.gConn, *sale, f[2], nullptr, &failure) ? QStringLiteral("deleted") : shown(failure);
        };
    }

    Action correct(const QStringList& f)
    {
        TKHRecord sale = saleOf(f[4], f[5], f[6]);
        sale.RNo = f[1].toLongLong();
        sale.CSNO = f[2];
        sale.TKBatch = f[3];
        sale.TKPrice = Money::fromNumber(f[7].toDouble()).value_or(Money());
        sale.TKAmt = Money::fromNumber(f[8].toDouble()).value_or(Money());
        sale.StoreID = f[9];
        return [this, sale]() mutable {
            Failure failure;
            std::optional<QByteArray> version;
            if (!saleVersion(ctx.gConn, sale.RNo, version, failure))
                return failed(failure.description.simplified());
            // Deleted before the correction began: what the program tells of a sale gone.
            if (!version)
                return failed(failureAdvice(FailureCause::RowGone));
            const CorrectionOutcome outcome = updateSale(ctx, ctx.gConn, sale, *version);
            if (outcome.kind == CorrectionOutcome::Refused)
                return QStringLiteral("refused ") + outcome.message;
            return outcome.corrected() ? QStringLiteral("corrected") : shown(outcome.failure);
        };
    }

    // The command's action, made ready; nothing for a command not understood.
    Action prepare(const QStringList& f)
    {
        const QString name = f.value(0);
        const auto given = [&](qsizetype fields) { return f.size() == fields; };
        if (name == QStringLiteral("record") && given(5))
            return record(f);
        if (name == QStringLiteral("cancel") && given(10))
            return cancel(f);
        if (name == QStringLiteral("use") && given(2))
            return use(f);
        if (name == QStringLiteral("delete") && given(3))
            return remove(f);
        if (name == QStringLiteral("correct") && given(10))
            return correct(f);
        return {};
    }
};

bool waitForStart(const QString& file)
{
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(file)) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(250);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    Station station;
    station.ctx.ui = &station.ui;
    if (!ConnectADO(station.ctx, args[1], station.ctx.gConn))
        return 3;
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const Action action = station.prepare(fields.mid(2));
        if (!action)
            return 2;
        out << "ready" << Qt::endl;
        if (!waitForStart(fields[0])) {
            out << "0\tfailed no start" << Qt::endl;
            continue;
        }
        if (const unsigned long late = fields[1].toULong())
            QThread::usleep(late);
        QElapsedTimer clock;
        clock.start();
        const QString outcome = action();
        out << QString::number(clock.nsecsElapsed() / 1e6, 'f', 1) << '\t' << outcome << Qt::endl;
    }
    return 0;
}
