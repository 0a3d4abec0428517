#pragma once
#include "testfiles.h"
#include "tickets/storeannouncement.h"
#include "values/tkhrecord.h"

#include <QByteArray>

// A sale with Chinese text and a comma in the customer name (sent full-width); golden/tk_add_sale/request.bin
// holds its "TK_ADD" request as Big5 bytes.
inline TKHRecord sampleSale()
{
    TKHRecord r;
    r.RNo = 15;
    r.CSNO = QStringLiteral("C2026001");
    r.TKBatch = QStringLiteral("TK202612000001");
    r.TKType = QStringLiteral("TKG500");
    r.TKDscp = QStringLiteral("禮券500元");
    r.TKNoB = TicketNo(QStringLiteral("A00001"));
    r.TKNoE = TicketNo(QStringLiteral("A00010"));
    r.TKDateS = StoredDate(QDate(2026, 12, 13));
    r.TKValidDate = StoredDate(QDate(2027, 12, 13));
    r.TKCount = 10;
    r.TKPrice = *Money::fromNumber(499.5);
    r.TKAmt = *Money::fromNumber(4995);
    r.TKCust = QStringLiteral("台北商行,總務部");
    r.TEL1 = QStringLiteral("02-23456789");
    r.Mobile = QStringLiteral("0912345678");
    r.ZIP = QStringLiteral("100");
    r.ADDR1 = QStringLiteral("台北市中正區");
    r.ADDR2 = QStringLiteral("重慶南路一段1號");
    r.StoreID = QStringLiteral("S001");
    r.Remark = QStringLiteral("年終贈品");
    r.FileDate = QStringLiteral("2026/12/13 10:00:00");
    r.UpdDate = QStringLiteral("2026/12/13 11:00:00");
    return r;
}

inline QByteArray goldenRequest()
{
    return fileBytes(QStringLiteral(QX_HQ_GOLDEN_DIR "/tk_add_sale/request.bin"));
}

// The sample sale's dates as its screen showed them.
inline ShownDates sampleShownDates()
{
    return ShownDates{QStringLiteral("2026/12/13"), QStringLiteral("2027/12/13")};
}
