/*
 * Reads the comma-separated data of TK_ADD, TK_DEL, TK_UPD, TK_CAN and TK_SUM into plain structs
 * without the database. Each reader splits on "," and first demands an exact field count; TK_UPD
 * reuses the TK_ADD reading on its last 20 fields, and TK_DEL, TK_UPD and TK_CAN share keyOf for
 * the sale number and store. A failed check leaves ok false and a refusal text for the clerk; the
 * first failing check wins, so the order of the checks decides which refusal is shown.
 */
#include "protocol/salerequest.h"
#include "protocol/showndate.h"
#include "values/salelimits.h"

#include <QStringList>

namespace {

// A refusal names the store where the announcement names one, so that the service's log line
// says whose sale it refused.
SaleAnnouncement refusedSale(const QString& text, const QString& storeId = {})
{
    SaleAnnouncement refused;
    refused.refusal = text;
    refused.sale.StoreID = storeId;
    return refused;
}

// A text column that TK_H would not hold whole.
QString tooLong(const QString& column, const QString& value)
{
    const int length = tkhTextLength(column);
    // Columns for which tkhTextLength gives no positive length are not checked; otherwise a value
    // one character too long is refused, naming the column and its length.
    return length > 0 && value.size() > length
        ? column + QStringLiteral("欄位超過") + QString::number(length) + QStringLiteral("個字")
        : QString();
}

}  // namespace

namespace {

// The 20 fields of a sale; a correction of a sale cancelled whole has no ticket left (`leastCount` 0).
SaleAnnouncement readSaleFields(const QString& data, const QDate& today, int leastCount)
{
    // The split is plain: a comma inside a name or address adds a field, so the count check
    // refuses the whole sale.
    const QStringList f = data.split(QLatin1Char(','));
    if (f.size() != kTkAddFields)
        return refusedSale(QStringLiteral("TK_ADD資料應有%1個欄位,收到%2個").arg(kTkAddFields).arg(f.size()));
    TKHRecord r;
    r.TKBatch = f[0].trimmed();
    r.TKType = f[1].trimmed();
    r.TKDscp = f[2].trimmed();
    r.TKNoB = TicketNo(f[3]);
    r.TKNoE = TicketNo(f[4]);
    r.TKCust = f[10].trimmed();
    r.StoreID = f[11].trimmed();
    r.Remark = f[12].trimmed();
    r.ADDR1 = f[13].trimmed();
    r.ADDR2 = f[14].trimmed();
    r.Mobile = f[15].trimmed();
    r.ZIP = f[16].trimmed();
    r.TEL1 = f[17].trimmed();
    r.TEL2 = f[18].trimmed();
    r.CSNO = f[19].trimmed();
    // A missing batch refusal still names the store when one was sent; a missing store refusal has
    // none to name.
    if (r.TKBatch.isEmpty())
        return refusedSale(QStringLiteral("沒有票券批次號"), r.StoreID);
    if (r.StoreID.isEmpty())
        return refusedSale(QStringLiteral("沒有票券售出店別"));
    if (r.TKType.isEmpty() || r.TKNoB.isEmpty() || r.TKNoE.isEmpty())
        return refusedSale(QStringLiteral("沒有券別或起迄號"), r.StoreID);
    const std::pair<const char*, const QString*> texts[] = {
        {"TKBatch", &r.TKBatch},    {"TKType", &r.TKType}, {"TKDscp", &r.TKDscp},   {"TKNoB", &r.TKNoB.text()},
        {"TKNoE", &r.TKNoE.text()}, {"TKCust", &r.TKCust}, {"StoreID", &r.StoreID}, {"Remark", &r.Remark},
        {"ADDR1", &r.ADDR1},        {"ADDR2", &r.ADDR2},   {"Mobile", &r.Mobile},   {"ZIP", &r.ZIP},
        {"TEL1", &r.TEL1},          {"TEL2", &r.TEL2},     {"CSNO", &r.CSNO}};
    for (const auto& [column, value] : texts) {
        const QString refusal = tooLong(QString::fromLatin1(column), *value);
        if (!refusal.isEmpty())
            return refusedSale(refusal, r.StoreID);
    }

    const std::optional<QDate> issued = readShownDate(f[5], today);
    if (!issued)
        return refusedSale(QStringLiteral("發行日不是日期: ") + f[5].trimmed(), r.StoreID);
    r.TKDateS = StoredDate(*issued);
    // The valid date is optional: an empty field leaves TKValidDate at the record's default, while
    // a non-empty one must read as a date.
    if (!f[6].trimmed().isEmpty()) {
        const std::optional<QDate> valid = readShownDate(f[6], today);
        if (!valid)
            return refusedSale(QStringLiteral("有效期不是日期: ") + f[6].trimmed(), r.StoreID);
        r.TKValidDate = StoredDate(*valid);
    }

    bool countOk = false;
    const int count = f[7].trimmed().toInt(&countOk);
    const std::optional<Money> price = Money::fromText(f[8]);
    const std::optional<Money> amount = Money::fromText(f[9]);
    // With leastCount 1 (TK_ADD) zero and negatives are refused; with 0 (TK_UPD) a correction may
    // record a sale cancelled whole, but negatives are still refused, and the message changes to
    // match.
    if (!countOk || count < leastCount)
        return refusedSale(
            (leastCount > 0 ? QStringLiteral("張數不是正整數: ") : QStringLiteral("張數不是數字: ")) + f[7].trimmed(), r.StoreID);
    if (!price || !amount)
        return refusedSale(QStringLiteral("單價或總金額不是數字"), r.StoreID);
    if (const std::optional<LimitRefusal> beyond = beyondColumnLimits(*price, *amount))
        return refusedSale(beyond->message, r.StoreID);
    // The record is filled only after every check passed, so a refused sale carries at most its
    // store.
    r.TKCount = count;
    r.TKPrice = *price;
    r.TKAmt = *amount;
    SaleAnnouncement read;
    read.ok = true;
    read.sale = r;
    return read;
}

}  // namespace

SaleAnnouncement readTkAdd(const QString& data, const QDate& today)
{
    return readSaleFields(data, today, 1);
}

namespace {

// A sale's number and store from the first two fields.
SaleKey keyOf(const QStringList& f)
{
    // value() gives an empty string for a missing index, so a list too short leaves the key
    // refused rather than out of range.
    SaleKey key;
    key.tkBatch = f.value(0).trimmed();
    key.storeId = f.value(1).trimmed();
    if (key.tkBatch.isEmpty())
        key.refusal = QStringLiteral("沒有票券批次號");
    else if (key.storeId.isEmpty())
        key.refusal = QStringLiteral("沒有票券售出店別");
    else
        key.ok = true;
    return key;
}

QString fieldCount(const QString& command, int expected, qsizetype got)
{
    return command + QStringLiteral("資料應有%1個欄位,收到%2個").arg(expected).arg(got);
}

}  // namespace

SaleKey readTkDel(const QString& data)
{
    const QStringList f = data.split(QLatin1Char(','));
    if (f.size() != 2) {
        SaleKey key;
        key.refusal = fieldCount(QStringLiteral("TK_DEL"), 2, f.size());
        return key;
    }
    return keyOf(f);
}

SaleCorrection readTkUpd(const QString& data, const QDate& today)
{
    SaleCorrection read;
    const QStringList f = data.split(QLatin1Char(','));
    // 22 fields: the old batch and store, then the 20 TK_ADD fields; rejoining f.mid(2) with ","
    // hands readSaleFields exactly those 20, since none held a comma.
    if (f.size() != kTkAddFields + 2) {
        read.refusal = fieldCount(QStringLiteral("TK_UPD"), kTkAddFields + 2, f.size());
        return read;
    }
    read.before = keyOf(f);
    if (!read.before.ok) {
        read.refusal = read.before.refusal;
        return read;
    }
    const SaleAnnouncement now = readSaleFields(f.mid(2).join(QLatin1Char(',')), today, 0);
    read.sale = now.sale;
    read.refusal = now.refusal;
    // A correction keeps the sale's number: a new one would be another sale.
    if (now.ok && now.sale.TKBatch != read.before.tkBatch)
        read.refusal = QStringLiteral("更正不可改變批次號");
    // The store may differ from before.storeId; only the batch is held fixed. ok follows from an
    // empty refusal, whichever check set it.
    read.ok = read.refusal.isEmpty();
    return read;
}

SaleCancellation readTkCan(const QString& data)
{
    SaleCancellation read;
    const QStringList f = data.split(QLatin1Char(','));
    if (f.size() != 6) {
        read.refusal = fieldCount(QStringLiteral("TK_CAN"), 6, f.size());
        return read;
    }
    read.sale = keyOf(f);
    read.start = TicketNo(f[2]);
    read.end = TicketNo(f[3]);
    bool countOk = false;
    read.count = f[4].trimmed().toInt(&countOk);
    const std::optional<Money> amount = Money::fromText(f[5]);
    // A range needs non-empty ends of equal length with start not after end, so "10" to "0020" is
    // refused; count and amount after the cancellation may be zero but not negative.
    if (!read.sale.ok)
        read.refusal = read.sale.refusal;
    else if (read.start.isEmpty() || read.end.isEmpty() || read.start.size() != read.end.size() || read.start > read.end)
        read.refusal = QStringLiteral("取消的起迄號不是一段票號");
    else if (!countOk || read.count < 0 || !amount || amount->cents() < 0)
        read.refusal = QStringLiteral("取消後的張數或金額不是數字");
    else
        read.amount = *amount;
    read.ok = read.refusal.isEmpty();
    return read;
}

SummaryRequest readTkSum(const QString& data)
{
    SummaryRequest read;
    const QStringList f = data.split(QLatin1Char(','));
    if (f.size() != 4) {
        read.refusal = fieldCount(QStringLiteral("TK_SUM"), 4, f.size());
        return read;
    }
    read.range.storeId = f[0].trimmed();
    read.range.afterBatch = f[3].trimmed();
    // An empty text is accepted and leaves the date null as an open end; a non-empty one must
    // parse as yyyy-MM-dd.
    const auto dateOf = [](const QString& text, QDate& date) {
        date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        return text.trimmed().isEmpty() || date.isValid();
    };
    if (read.range.storeId.isEmpty())
        read.refusal = QStringLiteral("沒有票券售出店別");
    else if (!dateOf(f[1], read.range.from) || !dateOf(f[2], read.range.to))
        read.refusal = QStringLiteral("期間不是日期 (yyyy-MM-dd)");
    read.ok = read.refusal.isEmpty();
    return read;
}
