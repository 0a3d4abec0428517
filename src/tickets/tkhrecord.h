#pragma once
#include <QString>

// One sale as TK_H holds it, the columns in TK_H's canonical order.
struct TKHRecord {
    qint64 RNo = 0;  // assigned by the database on insert
    QString CSNO;
    QString TKBatch;
    QString TKType;
    QString TKDscp;
    QString TKNoB;
    QString TKNoE;
    QString TKDateS;      // the issue date in its storable form (DBDateSave)
    QString TKValidDate;  // the valid-until date in its storable form (DBDateSave)
    int TKCount = 0;
    double TKPrice = 0;
    double TKAmt = 0;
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
