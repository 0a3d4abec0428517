#pragma once
#include "values/money.h"
#include "values/storeddate.h"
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
    static const struct {
        const char16_t* name;
        int length;
    } kLengths[] = {{u"CSNO", 20},  {u"TKBatch", 20}, {u"TKType", 20}, {u"TKDscp", 60},  {u"TKNoB", 30},
                    {u"TKNoE", 30}, {u"TKCust", 60},  {u"TEL1", 30},   {u"TEL2", 30},    {u"Mobile", 30},
                    {u"ZIP", 10},   {u"ADDR1", 60},   {u"ADDR2", 120}, {u"StoreID", 20}, {u"Remark", 120}};
    for (const auto& column_ : kLengths)
        if (column.compare(QStringView(column_.name), Qt::CaseInsensitive) == 0)
            return column_.length;
    return 0;
}
