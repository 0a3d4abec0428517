#pragma once
#include "values/money.h"
#include "values/storeddate.h"
#include "values/ticketno.h"

#include <QString>

// One sold ticket as TK_I holds it. EStoreID comes before UStoreID here while the insert names
// UStoreID first; each value goes to the column of its own name.
struct TKIRecord {
    qint64 RNo = 0;  // assigned by the database on insert
    QString CSNO;
    QString TKBatch;
    QString TKType;
    TicketNo TKNo;
    Money TKPrice;
    StoredDate TKDateS;
    StoredDate TKDateU;  // no date on insert, so the column is written NULL
    StoredDate TKDateE;
    QString CheckNo;
    QString StoreID;
    QString DelMark;
    QString EStoreID;
    QString UStoreID;
    QString TKRemark;
    QString FileDate;  // set by the database; never read from the record
    QString UpdDate;   // set by the database; never read from the record
};
