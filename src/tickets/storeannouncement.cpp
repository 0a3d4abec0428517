/*
 * Builds the comma-separated data of the TK_ADD, TK_DEL, TK_UPD and TK_CAN announcements from a
 * sale's fields.
 */
#include "tickets/storeannouncement.h"
#include <QStringList>

namespace {

// Headquarters splits the data at every comma, so a comma typed into a field travels as the
// full-width comma; the local sale keeps what was typed.
QString field(QString text)
{
    return text.replace(QLatin1Char(','), QStringLiteral("，"));
}

}  // namespace

QString tkAddData(const TKHRecord& r, const ShownDates& shown)
{
    // After TKCust this order differs from SaleCopy's: StoreID, Remark, the two address lines,
    // Mobile, ZIP, then the phones, with CSNO last. The dates come from `shown`, not from the
    // record. The count, price and amount are number texts and are not passed through field.
    const QStringList fields{field(r.TKBatch),      field(r.TKType),     field(r.TKDscp),         field(r.TKNoB.text()),
                             field(r.TKNoE.text()), field(shown.issued), field(shown.validUntil), QString::number(r.TKCount),
                             r.TKPrice.text(),      r.TKAmt.text(),      field(r.TKCust),         field(r.StoreID),
                             field(r.Remark),       field(r.ADDR1),      field(r.ADDR2),          field(r.Mobile),
                             field(r.ZIP),          field(r.TEL1),       field(r.TEL2),           field(r.CSNO)};
    return fields.join(QLatin1Char(','));
}

QString tkDelData(const QString& tkBatch, const QString& storeId)
{
    return tkBatch + QLatin1Char(',') + storeId;
}

QString tkUpdData(const QString& tkBatchBefore, const QString& storeIdBefore, const TKHRecord& record, const ShownDates& shown)
{
    // The two key fields the sale had before, followed by the full TK_ADD data, make 22 fields in
    // all.
    return field(tkBatchBefore) + QLatin1Char(',') + field(storeIdBefore) + QLatin1Char(',') + tkAddData(record, shown);
}

QString tkCanData(const QString& tkBatch, const QString& storeId, const TicketNo& start, const TicketNo& end, int count,
                  const Money& amount)
{
    // The count and amount are those left after the cancellation, not the cancelled ones.
    return QStringList{field(tkBatch),    field(storeId),         field(start.text()),
                       field(end.text()), QString::number(count), amount.text()}
        .join(QLatin1Char(','));
}
