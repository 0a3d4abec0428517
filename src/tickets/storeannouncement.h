#pragma once
#include "values/tkhrecord.h"

#include <QString>

// The data of the announcements to the headquarters command service.

// A sale's dates as its screen shows them, in the installation's calendar style: headquarters
// reads them in that form.
struct ShownDates {
    QString issued;
    QString validUntil;
};

// An announcement kept for headquarters (HQ_OUTBOX) in the transaction of the change it tells:
// headquarters reads the dates as the screen shows them. `seqNo` receives the kept row's number
// (0: nothing was kept).
struct KeptAnnouncement {
    ShownDates shown;
    qint64 seqNo = 0;
};

// The "TK_ADD" data: the sale's 20 fields joined by ","; a comma inside a field's text is sent as
// the full-width "，" so that every field keeps its place. Nothing else is quoted or escaped.
QString tkAddData(const TKHRecord& record, const ShownDates& shown);

// The "TK_DEL" data: the sale number and the store, joined by ",".
QString tkDelData(const QString& tkBatch, const QString& storeId);

// The "TK_UPD" data: the sale number and store the sale had before the correction, then the
// sale's 20 fields as "TK_ADD" sends them, now.
QString tkUpdData(const QString& tkBatchBefore, const QString& storeIdBefore, const TKHRecord& record, const ShownDates& shown);

// The "TK_CAN" data: sale number, store, first and last ticket cancelled, then the sale's count
// and amount after the cancellation.
QString tkCanData(const QString& tkBatch, const QString& storeId, const TicketNo& start, const TicketNo& end, int count,
                  const Money& amount);
