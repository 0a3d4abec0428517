#pragma once
#include "values/money.h"
#include "values/storeddate.h"
#include "values/tabledefinitions.h"
#include "values/ticketno.h"

#include <QString>
#include <QStringView>

// One sale as TK_H holds it, the columns in TK_H's canonical order.
struct TKHRecord {
    qint64 RNo = 0;  // assigned by the database on insert
    QString CSNO;
    QString TKBatch;
    QString TKType;
    QString TKDscp;
    TicketNo TKNoB;
    TicketNo TKNoE;
    StoredDate TKDateS;
    StoredDate TKValidDate;
    int TKCount = 0;
    Money TKPrice;
    Money TKAmt;
    QString TKCust;
    QString TEL1;
    QString TEL2;
    QString Mobile;
    QString ZIP;
    QString ADDR1;
    QString ADDR2;
    QString StoreID;
    QString Remark;
    QString FileDate;  // set by the database; never read from the record
    QString UpdDate;   // set by the database; never read from the record
};

// The length of a text column of TK_H as both database kinds declare it, matched without regard
// to case ("csno" is CSNO); 0 for a column that is no text. An entry field takes no more, so that
// what SQLite would keep whole is not refused or cut by PostgreSQL.
inline int tkhTextLength(QStringView column)
{
    return tabledefinitions::textLength(u"TK_H", column);
}
