#pragma once
#include "values/salesummary.h"
#include "values/tkhrecord.h"

#include <QDate>
#include <QString>

// The data of the two announcements, read without the database. A refusal says, in the words
// the store's clerk is shown, what is wrong; nothing is stored then.

// "TK_ADD": the sale's 20 fields joined by "," in the order the store sends them. The record holds
// the texts trimmed (ticket numbers as they are stored), the dates in their storable form and the
// three numbers; RNo, FileDate and UpdDate are not sent.
struct SaleAnnouncement {
    bool ok = false;
    QString refusal;
    TKHRecord sale;
};
SaleAnnouncement readTkAdd(const QString& data, const QDate& today);

// "TK_DEL" and "TK_GET": the sale number and the store, joined by ",".
struct SaleKey {
    bool ok = false;
    QString refusal;
    QString tkBatch;
    QString storeId;
};
SaleKey readTkDel(const QString& data);

// "TK_UPD": the sale number and store the sale had before the correction, then the 20 fields of
// "TK_ADD" as the sale is now.
struct SaleCorrection {
    bool ok = false;
    QString refusal;
    SaleKey before;
    TKHRecord sale;
};
SaleCorrection readTkUpd(const QString& data, const QDate& today);

// "TK_CAN": sale number, store, first and last ticket cancelled, the sale's count and amount after it.
struct SaleCancellation {
    bool ok = false;
    QString refusal;
    SaleKey sale;
    TicketNo start, end;
    int count = 0;
    Money amount;
};
SaleCancellation readTkCan(const QString& data);

// The number of fields of a "TK_ADD".
inline constexpr int kTkAddFields = 20;

// "TK_SUM": a store, the first and last issue date ("yyyy-MM-dd", either may be empty) and the sale number after which
// the page starts (empty: from the first).
struct SummaryRequest {
    bool ok = false;
    QString refusal;
    SummaryRange range;
};
SummaryRequest readTkSum(const QString& data);
