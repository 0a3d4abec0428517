/*
 * Summarises a store's sales so two databases can compare them without sending the rows. The sales
 * are those after a given sale number, optionally bounded by issue date and capped in number. Each
 * summary carries the key fields plus two digests: one over the header columns, normalised the way
 * headquarters holds announced text, and one over the sorted ticket numbers. All the ticket rows
 * are read in one statement over the batch range of the headers and matched back to their sale by
 * batch and type.
 */
#include "tickets/salesummaryquery.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "values/big5.h"
#include "values/money.h"
#include "values/storeddate.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

// The header columns the digest covers, after the key columns the statement reads first.
const QString kHeaderColumns = QStringLiteral("CSNO, TKDscp, TKDateS, TKValidDate, TKPrice, TKAmt, TKCust, TEL1, TEL2, "
                                              "Mobile, ZIP, ADDR1, ADDR2, Remark");
// The digest loop starts at this index, so i - kKeyColumns counts within kHeaderColumns: columns 2
// and 3 are the dates, and 4 and 5 are the price and amount.
constexpr int kKeyColumns = 5;  // TKBatch, TKType, TKNoB, TKNoE, TKCount

// A text as headquarters holds what the store sent: trimmed, a comma as the full-width one, and what Big5 cannot
// carry as "?".
QString announcedText(const QVariant& value)
{
    return big5::decode(big5::encode(value.toString().trimmed().replace(QLatin1Char(','), QStringLiteral("，"))));
}

QString hex(QCryptographicHash& hash)
{
    // Only the first 32 hex digits, the first 16 bytes of the SHA-256, are kept.
    return QString::fromLatin1(hash.result().toHex().left(32));
}

}  // namespace

bool salesSummary(const QSqlDatabase& db, const SummaryRange& range, QList<SaleSummary>& sales, Failure& failure)
{
    sales.clear();
    // afterBatch is exclusive. Together with the ordering by TKBatch and the limit, this lets
    // successive calls continue from the last batch returned.
    QString where = QStringLiteral(" Where StoreID = ") + QuotStr(range.storeId) + QStringLiteral(" and TKBatch > ")
        + QuotStr(range.afterBatch);
    if (range.from.isValid())
        where += QStringLiteral(" and TKDateS >= ") + QuotStr(range.from.toString(QStringLiteral("yyyy-MM-dd")));
    if (range.to.isValid())
        where += QStringLiteral(" and TKDateS <= ") + QuotStr(range.to.toString(QStringLiteral("yyyy-MM-dd")));
    QSqlQuery heads;
    if (!sqlexec::run(db,
                      QStringLiteral("Select TKBatch, TKType, TKNoB, TKNoE, TKCount, ") + kHeaderColumns
                          + QStringLiteral(" From TK_H") + where + QStringLiteral(" Order By TKBatch Limit ")
                          + QString::number(range.limit),
                      heads, failure))
        return false;
    QHash<QString, qsizetype> byKey;
    while (heads.next()) {
        SaleSummary s;
        s.tkBatch = heads.value(0).toString();
        s.tkType = heads.value(1).toString();
        s.first = TicketNo(heads.value(2).toString());
        s.last = TicketNo(heads.value(3).toString());
        s.count = heads.value(4).toInt();
        // kKeyColumns + 5 is TKAmt, the sixth header column.
        s.amount = Money::fromColumn(heads.value(kKeyColumns + 5)).text();
        QCryptographicHash header(QCryptographicHash::Sha256);
        for (int i = kKeyColumns; i < heads.record().count(); ++i) {
            const int column = i - kKeyColumns;
            const QVariant value = heads.value(i);
            // Dates and money are hashed in their fixed text forms rather than as the driver
            // returns them, so equal values give equal digests on either database.
            const QString text = column == 2 || column == 3 ? StoredDate::fromColumn(value).isoText()
                : column == 4 || column == 5                ? Money::fromColumn(value).text()
                                                            : announcedText(value);
            header.addData(text.toUtf8());
            // A unit separator after each field keeps "ab","c" apart from "a","bc".
            header.addData(QByteArrayView("\x1f", 1));
        }
        s.headerDigest = hex(header);
        // Keyed by batch and type together, because a sale's ticket rows are matched by both.
        byKey.insert(s.tkBatch + QLatin1Char('\t') + s.tkType, sales.size());
        sales.append(s);
    }
    if (sales.isEmpty())
        return true;
    // The ticket rows of these sales in one read, each sale's in byte order.
    QSqlQuery tickets;
    // Reads all of the store's ticket rows between the first and last batch selected. Rows of a
    // batch or type not among the summaries find no key below and are dropped.
    if (!sqlexec::run(db,
                      QStringLiteral("Select TKBatch, TKType, TKNo From TK_I Where StoreID = ") + QuotStr(range.storeId)
                          + QStringLiteral(" and TKBatch >= ") + QuotStr(sales.first().tkBatch)
                          + QStringLiteral(" and TKBatch <= ") + QuotStr(sales.last().tkBatch),
                      tickets, failure))
        return false;
    QHash<qsizetype, QStringList> numbers;
    while (tickets.next()) {
        const auto at = byKey.constFind(tickets.value(0).toString() + QLatin1Char('\t') + tickets.value(1).toString());
        if (at != byKey.constEnd())
            numbers[*at] << tickets.value(2).toString();
    }
    for (qsizetype i = 0; i < sales.size(); ++i) {
        // A sale with no ticket rows hashes an empty text. Numbers are sorted before they are
        // joined by newlines, so the database's row order does not change the digest.
        QStringList own = numbers.value(i);
        own.sort();
        QCryptographicHash digest(QCryptographicHash::Sha256);
        digest.addData(own.join(QLatin1Char('\n')).toUtf8());
        sales[i].ticketDigest = hex(digest);
    }
    return true;
}
