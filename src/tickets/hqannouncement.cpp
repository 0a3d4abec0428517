#include "tickets/hqannouncement.h"
#include <QStringList>

QString tkAddData(const TKHRecord& r, const ShownDates& shown)
{
    // Headquarters splits the data at every comma into 20 fields, so a comma typed into a field
    // travels as the full-width comma; the local sale keeps what was typed.
    const auto field = [](QString text) { return text.replace(QLatin1Char(','), QStringLiteral("，")); };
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
