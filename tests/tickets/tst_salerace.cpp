#include "racers.h"
#include "saledb.h"
#include "testmain.h"

#include <QTest>
#include <algorithm>

namespace {

constexpr int kRounds = 20;
constexpr int kSeqLens = 6;
const QString kFirst = QStringLiteral("R000001");
const QString kParent = QStringLiteral("G500");
const QString kChild = QStringLiteral("G500C");  // a type whose code entry names G500 as its parent
constexpr qint64 kRaceTickets = 2000;            // each sale of the recording races
constexpr int kSaleTickets = 100;                // the sale of the cancellation and deletion races
const QString kStoreMoved = QStringLiteral("S002");

QString number(qint64 index)
{
    return ticketNumberAt(TicketNo(kFirst), kSeqLens, index).text();
}

bool clearSales(SaleDb& db)
{
    return db.exec(QStringLiteral("DELETE FROM TK_I")) && db.exec(QStringLiteral("DELETE FROM TK_H"));
}

// One sale of a recording race, as indices from the first number.
struct Entry {
    QString type;
    qint64 first, last;
    bool overlaps(const Entry& other) const { return first <= other.last && other.first <= last; }
};

// Most rounds sell ranges of one type, each sharing half of it with the next; every fourth round from the second
// sells every other range as the child type; every fourth from the fourth sells ranges that share nothing.
enum class Layout { Shared, Family, Apart };
Layout layoutOf(int round)
{
    return round % 4 == 1 ? Layout::Family : round % 4 == 3 ? Layout::Apart : Layout::Shared;
}

QList<Entry> entriesOf(Layout layout, int racers)
{
    QList<Entry> entries;
    for (int i = 0; i < racers; ++i) {
        const qint64 first = layout == Layout::Apart ? i * kRaceTickets : i * kRaceTickets / 2;
        const QString type = layout == Layout::Family && i % 2 == 1 ? kChild : kParent;
        entries.append({type, first, first + kRaceTickets - 1});
    }
    return entries;
}

QString rowsWhere(const QString& condition)
{
    return QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE ") + condition;
}

QString ofSale(const TKHRecord& sale)
{
    return QStringLiteral("TKBatch = ") + QuotStr(sale.TKBatch);
}

QStringList cancelCommand(const TKHRecord& sale, const QString& start, const QString& end)
{
    return {QStringLiteral("cancel"), QString::number(sale.RNo), sale.CSNO, sale.TKBatch, sale.TKNoB.text(),
            sale.TKNoE.text(),        sale.TKPrice.text(),       start,     end,          QString::number(kSeqLens)};
}

// A failure the program reported because another workstation had deleted the sale first.
QString withoutSale(const QString& outcome)
{
    return outcome == QStringLiteral("failed ") + failureAdvice(FailureCause::RowGone) ? QStringLiteral("found the sale deleted")
                                                                                       : outcome;
}

void addRacers()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("racers");
    for (const char* kind : {"sqlite", "postgres"})
        for (const int racers : {2, 4, 8})
            QTest::addRow("%s, %d racers", kind, racers) << QString::fromLatin1(kind) << racers;
}

}  // namespace

class TestSaleRace : public QObject {
    Q_OBJECT
private slots:
    // Workstations record ranges of one type family at one moment: no ticket is sold twice, each refusal is the
    // entry check's "此批票券已售出" and overlaps a sale that was stored, at least one sale is stored, each sale holds
    // as many ticket rows as its count, and ranges that share nothing are all stored.
    void recordingRaceSellsEachTicketOnce_data() { addRacers(); }
    void recordingRaceSellsEachTicketOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, racers);
        QX_OPEN_SALE_DB(db, kind);
        TKHRecord batch;
        batch.CSNO = QStringLiteral("C1");
        batch.TKType = kParent;
        batch.TKNoB = TicketNo(kFirst);
        batch.TKNoE = TicketNo(QStringLiteral("R999999"));
        QVERIFY(db.issue(batch));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', %1, '禮券子類', %2)")
                            .arg(QuotStr(kChild), QuotStr(kParent))));
        Racers stations(QStringLiteral(QX_SALERACER), {db.cntStr}, racers);
        int stored = 0, refused = 0;
        double slowest = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Layout layout = layoutOf(round);
            const QList<Entry> entries = entriesOf(layout, racers);
            QList<QStringList> commands;
            for (const Entry& e : entries)
                commands.append({QStringLiteral("record"), e.type, number(e.first), number(e.last), QString::number(kSeqLens)});
            const QList<Racers::Report> reports = stations.race(commands);
            QVERIFY2(!reports.isEmpty(), qPrintable(stations.failure()));
            const QString where = QStringLiteral("round %1: ").arg(round);
            QList<Entry> sold;
            for (qsizetype i = 0; i < reports.size(); ++i) {
                slowest = qMax(slowest, reports[i].ms);
                if (reports[i].outcome.startsWith(QStringLiteral("recorded ")))
                    sold.append(entries[i]);
                else
                    QVERIFY2(reports[i].outcome == QStringLiteral("refused 此批票券已售出"),
                             qPrintable(where + QStringLiteral("racer %1: ").arg(i) + reports[i].outcome));
            }
            for (qsizetype i = 0; i < reports.size(); ++i)
                QVERIFY2(!reports[i].outcome.startsWith(QStringLiteral("refused"))
                             || std::any_of(sold.begin(), sold.end(), [&](const Entry& s) { return s.overlaps(entries[i]); }),
                         qPrintable(where + QStringLiteral("racer %1 was refused though no stored sale overlaps it").arg(i)));
            QVERIFY2(!sold.isEmpty(), qPrintable(where + QStringLiteral("no sale stored")));
            if (layout == Layout::Apart)
                QVERIFY2(sold.size() == racers,
                         qPrintable(where
                                    + QStringLiteral("%1 of %2 sales that share no ticket stored").arg(sold.size()).arg(racers)));
            const QString state =
                QStringLiteral("%1 tickets sold twice, %2 sales, %3 unlike their ticket rows, %4 ticket rows")
                    .arg(db.scalar(
                               QStringLiteral("SELECT COUNT(*) FROM (SELECT TKNo FROM TK_I GROUP BY TKNo HAVING COUNT(*) > 1) t"))
                             .toLongLong())
                    .arg(db.count(QStringLiteral("TK_H")))
                    .arg(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TK_H h WHERE TKCount <> (SELECT COUNT(*) FROM TK_I i "
                                                  "WHERE i.TKBatch = h.TKBatch)"))
                             .toLongLong())
                    .arg(db.count(QStringLiteral("TK_I")));
            const QString expected = QStringLiteral("0 tickets sold twice, %1 sales, 0 unlike their ticket rows, %2 ticket rows")
                                         .arg(sold.size())
                                         .arg(sold.size() * kRaceTickets);
            QVERIFY2(state == expected, qPrintable(where + state));
            stored += int(sold.size());
            refused += int(reports.size() - sold.size());
            QVERIFY(clearSales(db));
        }
        qInfo("%s, %d racers: %d rounds, %d sales stored, %d refused; the slowest sale took %.0f ms", qPrintable(kind), racers,
              kRounds, stored, refused, slowest);
    }

    // A cancellation of part of a sale and another program marking a ticket of that part used, at one moment: either
    // the part is gone and the use found no row, or the cancellation was refused, deleted nothing and the ticket is
    // used; the sale's count always matches its ticket rows. Both take a millisecond or so: from round to round one of
    // them comes up to 0.75 ms late, so that the use meets the cancellation before, inside and after its transaction.
    void cancellationRacesUse_data() { addKinds(); }
    void cancellationRacesUse()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        Racers stations(QStringLiteral(QX_SALERACER), {db.cntStr}, 2);
        const QString ticket = number(49);
        const QString theTicket = QStringLiteral("TKNo = ") + QuotStr(ticket);
        const QStringList allowed{
            QStringLiteral("cancelled | used 0 | 80 ticket rows, 0 used | the ticket 0 | count 80"),
            QStringLiteral(
                "refused 已有1張票券被使用,無法取消售出 | used 1 | 100 ticket rows, 1 used | the ticket 1 | count 100")};
        int cancelled = 0;
        for (int round = 0; round < kRounds; ++round) {
            QVERIFY(clearSales(db));
            const TKHRecord sale = db.sell(kFirst, kSaleTickets, kSeqLens);
            QVERIFY(sale.RNo > 0);
            const int useLate = (round % 10 - 5) * 150;
            const QList<Racers::Report> reports =
                stations.race({cancelCommand(sale, number(40), number(59)), {QStringLiteral("use"), ticket}},
                              {std::max(0, -useLate), std::max(0, useLate)});
            QVERIFY2(!reports.isEmpty(), qPrintable(stations.failure()));
            const QString state =
                QStringLiteral("%1 | %2 | %3 ticket rows, %4 used | the ticket %5 | count %6")
                    .arg(reports[0].outcome, reports[1].outcome)
                    .arg(db.scalar(rowsWhere(ofSale(sale))).toLongLong())
                    .arg(db.scalar(rowsWhere(ofSale(sale) + QStringLiteral(" AND UStoreID = 'U1' AND TKDateU IS NOT NULL")))
                             .toLongLong())
                    .arg(db.scalar(rowsWhere(theTicket)).toLongLong())
                    .arg(db.scalar(QStringLiteral("SELECT TKCount FROM TK_H WHERE RNo = ") + QString::number(sale.RNo))
                             .toLongLong());
            QVERIFY2(allowed.contains(state), qPrintable(QStringLiteral("round %1: ").arg(round) + state));
            cancelled += reports[0].outcome == QStringLiteral("cancelled");
        }
        qInfo("%s: the cancellation went through in %d of %d rounds, the use in the others", qPrintable(kind), cancelled,
              kRounds);
    }

    // A deletion, a cancellation of part of the sale and a correction that moves it to another store, at one moment:
    // the deletion always goes through; the others either went first or found the sale deleted; no ticket row of
    // the sale is left behind, and a sale that stays has its count and its store on its ticket rows.
    void deletionRacesCancellationAndCorrection_data() { addKinds(); }
    void deletionRacesCancellationAndCorrection()
    {
        QFETCH(QString, kind);
        QX_OPEN_SALE_DB(db, kind);
        Racers stations(QStringLiteral(QX_SALERACER), {db.cntStr}, 3);
        int cancelledFirst = 0, correctedFirst = 0;
        for (int round = 0; round < kRounds; ++round) {
            QVERIFY(clearSales(db));
            const TKHRecord sale = db.sell(kFirst, kSaleTickets, kSeqLens);
            QVERIFY(sale.RNo > 0);
            const QString rno = QString::number(sale.RNo);
            const QList<Racers::Report> reports =
                stations.race({{QStringLiteral("delete"), rno, sale.TKType},
                               cancelCommand(sale, number(40), number(59)),
                               {QStringLiteral("correct"), rno, sale.CSNO, sale.TKBatch, sale.TKType, sale.TKNoB.text(),
                                sale.TKNoE.text(), sale.TKPrice.text(), sale.TKAmt.text(), kStoreMoved}});
            QVERIFY2(!reports.isEmpty(), qPrintable(stations.failure()));
            const QString where = QStringLiteral("round %1: %2 | %3 | %4: ")
                                      .arg(round)
                                      .arg(reports[0].outcome, reports[1].outcome, reports[2].outcome);
            const QStringList header = db.rows(QStringLiteral("SELECT TKCount, StoreID FROM TK_H WHERE RNo = ") + rno);
            const qint64 rows = db.scalar(rowsWhere(ofSale(sale))).toLongLong();
            if (header.isEmpty()) {
                QVERIFY2(rows == 0, qPrintable(where + QStringLiteral("%1 ticket rows left without their sale").arg(rows)));
            } else {
                const QString store = header[0].section(QLatin1Char('|'), 1);
                QVERIFY2(header[0].section(QLatin1Char('|'), 0, 0).toLongLong() == rows,
                         qPrintable(where + QStringLiteral("sale %1 with %2 ticket rows").arg(header[0]).arg(rows)));
                QVERIFY2(db.scalar(rowsWhere(ofSale(sale) + QStringLiteral(" AND StoreID <> ") + QuotStr(store))).toLongLong()
                             == 0,
                         qPrintable(where + QStringLiteral("ticket rows of another store than the sale's ") + store));
            }
            QVERIFY2(reports[0].outcome == QStringLiteral("deleted") && header.isEmpty(), qPrintable(where));
            const QString cancel = withoutSale(reports[1].outcome);
            const QString correct = withoutSale(reports[2].outcome);
            QVERIFY2(cancel == QStringLiteral("cancelled") || cancel == QStringLiteral("found the sale deleted"),
                     qPrintable(where));
            // A correction read before the cancellation and written after it is refused as stale.
            QVERIFY2(correct == QStringLiteral("corrected") || correct == QStringLiteral("found the sale deleted")
                         || correct == QStringLiteral("refused 此筆銷售記錄已被其他工作站修改或取消,請重新查詢後再修改"),
                     qPrintable(where));
            cancelledFirst += cancel == QStringLiteral("cancelled");
            correctedFirst += correct == QStringLiteral("corrected");
        }
        qInfo("%s: of %d deletions, %d came after the cancellation and %d after the correction", qPrintable(kind), kRounds,
              cancelledFirst, correctedFirst);
    }
};

QX_TEST_MAIN(TestSaleRace)
#include "tst_salerace.moc"
