#pragma once
#include "screenfixture.h"

// What entering a sale reads besides earlier sales: ticket types, menu prices, customers,
// stores and issue batches. DSB stands under DS in the issue batches; GT is its own parent.
inline void addEntryData(const QSqlDatabase& db)
{
    static const char* const rows[] = {
        "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType', 'GT', '禮券500元', '', 'G5')",
        "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType', 'DS', '折價券100元', '', 'D1')",
        "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType1', 'DSB', '週年慶折價券', 'DS', 'D2')",
        "INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, ProgCode) VALUES ('TKType', 'NP', '無價券', NULL, NULL)",
        "INSERT INTO menuitem (ItemNo, ItemName, Price1) VALUES ('M1', '禮券500元', 500)",
        "INSERT INTO menuitem (ItemNo, ItemName, Price1) VALUES ('M2', '週年慶折價券', 99.5)",
        "INSERT INTO CUST (CustNo, CustName, Tel1, Tel2, Mobile, Zip, billaddr1, billaddr2) VALUES "
        "('C001', '王大明', '02-2345-6789', '02-2765-4321', '0912-345-678', '110', '台北市信義區', '松仁路100號5樓')",
        "INSERT INTO CUST (CustNo, CustName, Tel1, Tel2, Mobile, Zip, billaddr1, billaddr2) VALUES "
        "('C003', '林志強', '04-2301-5566', '04-2301-7788', NULL, '403', '台中市西區', '公益路二段51號')",
        "INSERT INTO store (StoreID, zoneno, listno) VALUES ('S02', 'N', 2)",
        "INSERT INTO store (StoreID, zoneno, listno) VALUES ('S01', 'N', 1)",
        "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C2026001', 'GT', 'GA00001', 'GA01000', "
        "'2027-12-31')",
        "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C2026002', 'GT', 'GA01001', 'GA02000', "
        "'2028-06-30')",
        "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C2026003', 'DS', 'DA00001', 'DA02000', "
        "'2027-06-30')",
    };
    for (const char* sql : rows) {
        Failure failure;
        if (!sqlexec::exec(db, QString::fromUtf8(sql), failure))
            qFatal("cannot add entry data: %s", qPrintable(failure.description));
    }
}

inline void addEntryData(ScreenFixture& s)
{
    addEntryData(s.home.ctx.gConn);
}

// The screen of a store with the entry data and the three sales of the fixture in the list.
inline fmQM305& openBrowsing(ScreenFixture& s)
{
    addEntryData(s);
    fmQM305& form = s.open();
    s.browseThreeSales();
    return form;
}

// A new sale of GA00021-GA00030 to customer C001 entered into the fields directly; the focus
// is left in the customer field.
inline void enterSale(ScreenFixture& s)
{
    s.button("cmdAddnew")->click();
    const QList<std::pair<const char*, QString>> values = {{"txtTKType", QStringLiteral("GT")},
                                                           {"txtDispTKType", QStringLiteral("G5")},
                                                           {"txtTKDscp", QStringLiteral("禮券500元")},
                                                           {"txtTKNoB", QStringLiteral("GA00021")},
                                                           {"txtTKNoE", QStringLiteral("GA00030")},
                                                           {"txtTKDateS", QStringLiteral("2026/12/13")},
                                                           {"txtTKValidDate", QStringLiteral("2027/12/31")},
                                                           {"txtTKPrice", QStringLiteral("500")},
                                                           {"txtTKCust", QStringLiteral("王大明")},
                                                           {"txtTEL1", QStringLiteral("02-2345-6789")},
                                                           {"txtADDR1", QStringLiteral("台北市信義區")},
                                                           {"txtRemark", QStringLiteral("年終禮品")}};
    for (const auto& [name, value] : values)
        s.field(name)->setText(value);
    s.field("txtTKCust")->setFocus();
}

// The first heading of each picker the screen asked for, in order.
inline QStringList pickersAsked(const ScreenFixture& s)
{
    QStringList asked;
    for (const PickRequest& pick : s.home.ui.picks)
        asked << pick.headings.value(0);
    return asked;
}
