#pragma once
#include "values/tkhrecord.h"

// Types into every free-text field of a sale what a clerk could type to break a statement or bulk
// data: quotes, SQL, a comma in the customer's name, a parenthesised call.
inline void typeHostileTexts(TKHRecord& sale)
{
    sale.TKDscp = QStringLiteral("禮券'500'元");
    sale.TKCust = QStringLiteral("台北商行,總務部");
    sale.TEL1 = QStringLiteral("02'); DROP TABLE TK_I; --");
    sale.TEL2 = QStringLiteral("left(TEL2, 3)");
    sale.Mobile = QStringLiteral("0912345678");
    sale.ZIP = QStringLiteral("100");
    sale.ADDR1 = QStringLiteral("台北市'中正區'");
    sale.ADDR2 = QStringLiteral("\" or 1=1 --");
    sale.Remark = QStringLiteral("a ''quoted'' remark");
}
