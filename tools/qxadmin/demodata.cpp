/*
 * Fills an installation's main and menu databases with a fixed demo set: ticket types, batches,
 * customers, stores, parameters and sales from the constant tables below. Row turns each record
 * into one INSERT … SELECT … WHERE NOT EXISTS statement keyed on the table's identifying columns,
 * so a repeated run adds only what is missing and keeps rows already there. addToMain runs the
 * main-database steps in a fixed order inside one transaction and stops at the first failure.
 * addToMenu adds the demo user and its group's right in a transaction of its own.
 */
#include "demodata.h"
#include "db/dialect.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

#include <QDate>

namespace {

// One row to insert, as column names and SQL literals.
class Row {
public:
    // Only a reference to the dialect is kept, so the Dialect must outlive the Row; each builder
    // call appends one column and its literal.
    explicit Row(const Dialect& dialect)
        : m_dialect(dialect)
    {}
    Row& text(const QString& column, const QString& value) { return add(column, QuotStr(value)); }
    Row& integer(const QString& column, qlonglong value) { return add(column, QString::number(value)); }
    // The date literal comes from the dialect because date syntax differs between databases.
    Row& date(const QString& column, const QDate& value) { return add(column, QuotDate(m_dialect, value)); }
    Row& null(const QString& column) { return add(column, QStringLiteral("NULL")); }
    // The dialect's current-time expression goes into the SQL itself, so the database supplies the
    // FileDate value.
    Row& now(const QString& column) { return add(column, m_dialect.nowSql); }

    // Inserts the row unless one with the same values in `keys` exists.
    bool insertOnce(const QSqlDatabase& db, const QString& table, const QStringList& keys, Failure& failure) const
    {
        // Each key is matched against the very literal being inserted; for keys {CodeType, Code}
        // the guard reads CodeType = <its literal> AND Code = <its literal>.
        QStringList match;
        for (const QString& key : keys)
            match << key + QStringLiteral(" = ") + m_values.at(m_columns.indexOf(key));
        // The SELECT yields one row when no match exists and none otherwise, so a row that is
        // already there inserts nothing and is not reported as an error.
        const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + m_columns.join(QStringLiteral(", "))
            + QStringLiteral(") SELECT ") + m_values.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE ")
            + match.join(QStringLiteral(" AND ")) + QStringLiteral(")");
        return sqlexec::exec(db, sql, failure);
    }

private:
    // Both lists grow together, so position i of m_columns names the column for position i of
    // m_values; insertOnce relies on this.
    Row& add(const QString& column, const QString& literal)
    {
        m_columns << column;
        m_values << literal;
        return *this;
    }

    const Dialect& m_dialect;
    QStringList m_columns, m_values;
};

// One ticket type, written to xxCODE and to menuitem.
struct TicketType {
    const char* code;
    const char* name;
    const char* parent;  // batches of this type stand under the parent's code in TK_C
    // Goes into the ProgCode column of the type's xxCODE row.
    const char* shown;
    // Becomes the menu item's Price1, and the price of each ticket sold of this type.
    qlonglong price;
};

// DSB has no batches of its own: it is sold from the discount batches of DS.
const TicketType kTypes[] = {
    {"GT", "禮券500元", "", "G5", 500},
    {"GT1", "禮券1000元", "", "G10", 1000},
    {"DS", "折價券100元", "", "D1", 100},
    {"DSB", "週年慶折價券", "DS", "D2", 80},
};

// One batch issued by headquarters, written to TK_C; its validUntil also dates the sales drawn
// from it.
struct Batch {
    const char* csno;
    const char* type;
    const char* first;
    const char* last;
    int count;
    QDate issued, validUntil;
};

// Each count equals the span of its numbers; GA00001 to GA01000 holds 1000 tickets.
const Batch kBatches[] = {
    {"C2026001", "GT", "GA00001", "GA01000", 1000, QDate(2026, 1, 2), QDate(2027, 12, 31)},
    {"C2026002", "GT1", "GB00001", "GB00500", 500, QDate(2026, 1, 2), QDate(2027, 12, 31)},
    {"C2026003", "DS", "DA00001", "DA02000", 2000, QDate(2026, 6, 1), QDate(2027, 6, 30)},
};

// Copied into CUST and, field by field, into the header of each sale made to this customer.
struct Customer {
    const char* no;
    const char* name;
    const char* tel1;
    const char* tel2;
    const char* mobile;  // nullptr: no mobile on file
    const char* zip;
    const char* addr1;
    const char* addr2;
};

const Customer kCustomers[] = {
    {"C001", "王大明", "02-2345-6789", "02-2765-4321", "0912-345-678", "110", "台北市信義區", "松仁路100號5樓"},
    {"C002", "陳美玲", "02-2960-1234", "", "0922-555-888", "220", "新北市板橋區", "文化路一段25號"},
    {"C003", "林志強", "04-2301-5566", "04-2301-7788", nullptr, "403", "台中市西區", "公益路二段51號"},
    {"C004", "大同科技股份有限公司", "07-331-2000", "", "0933-100-200", "806", "高雄市前鎮區", "中山二路2號12樓"},
};

struct Store {
    const char* id;
    const char* name;
    const char* zone;
    int listNo;
};

// The first store becomes the StoreID parameter and the seller on every demo sale.
const Store kStores[] = {
    {"S001", "台北信義店", "N", 1},
    {"S002", "新北板橋店", "N", 2},
    {"S003", "台中公益店", "C", 1},
    {"S004", "高雄中山店", "S", 1},
};

// One sale: its number (TKBatch), the batch it draws from, and the first ticket and count sold.
struct Sale {
    const char* batch;
    const char* csno;
    int type;      // index into kTypes
    int customer;  // index into kCustomers
    const char* first;
    int count;
    QDate issued;
    const char* remark;
};

// Consecutive numbers of this month's series; xxNO continues after the last one.
const Sale kSales[] = {
    {"202612-001", "C2026001", 0, 0, "GA00001", 10, QDate(2026, 12, 1), "年終員工禮品"},
    {"202612-002", "C2026002", 1, 3, "GB00001", 5, QDate(2026, 12, 3), ""},
    {"202612-003", "C2026003", 3, 1, "DA00001", 20, QDate(2026, 12, 5), "週年慶活動"},
};
// Matches the prefix of every sale number and keys the xxNO counter row.
const QString kSalePeriod = QStringLiteral("202612");

// A nullptr gives a null QString rather than an empty one.
QString s(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Everything before the last five characters is kept; the tail is shifted and zero-padded back to
// five digits. For GA00001 with offset 9 the result is GA00010. A tail past 99999 would come out
// six digits long.
QString ticketNo(const QString& first, int offset)
{
    // Five-digit tail, as the installation's TKSeqLens says.
    const QString prefix = first.left(first.size() - 5);
    return prefix + QStringLiteral("%1").arg(first.right(5).toInt() + offset, 5, 10, QLatin1Char('0'));
}

// Linear search by CSNO; an unknown number falls back to the first batch instead of failing. Every
// csno in kSales is present in kBatches.
const Batch& batchOf(const char* csno)
{
    for (const Batch& b : kBatches)
        if (qstrcmp(b.csno, csno) == 0)
            return b;
    return kBatches[0];
}

// Each type gets an xxCODE row keyed on (CodeType, Code) and a menu item keyed on ItemNo. DSB, for
// example, gives Code DSB with Remark DS, and ItemNo TK-DSB with Price1 80.
bool addCodes(const QSqlDatabase& db, Failure& failure)
{
    for (const TicketType& t : kTypes) {
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("CodeType"), QStringLiteral("TKType"))
                 .text(QStringLiteral("Code"), s(t.code))
                 .text(QStringLiteral("Dscp"), s(t.name))
                 .text(QStringLiteral("Remark"), s(t.parent))
                 .text(QStringLiteral("ProgCode"), s(t.shown))
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("xxCODE"), {QStringLiteral("CodeType"), QStringLiteral("Code")}, failure))
            return false;
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("ItemNo"), QStringLiteral("TK-") + s(t.code))
                 .text(QStringLiteral("ItemName"), s(t.name))
                 .integer(QStringLiteral("Price1"), t.price)
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("menuitem"), {QStringLiteral("ItemNo")}, failure))
            return false;
    }
    // The payment types; the store initialiser checks where the stored-value card stands.
    const char* payTypes[][2] = {{"1", "現金"}, {"2", "信用卡"}, {"3", "悠遊卡"}};
    // Same key as the ticket types (CodeType, Code), under CodeType PayType.
    for (const auto& p : payTypes) {
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("CodeType"), QStringLiteral("PayType"))
                 .text(QStringLiteral("Code"), s(p[0]))
                 .text(QStringLiteral("Dscp"), s(p[1]))
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("xxCODE"), {QStringLiteral("CodeType"), QStringLiteral("Code")}, failure))
            return false;
    }
    return true;
}

// One TK_C row per batch, keyed on CSNO, with an empty Remark; DSB has no row here.
bool addBatches(const QSqlDatabase& db, Failure& failure)
{
    for (const Batch& b : kBatches) {
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("CSNO"), s(b.csno))
                 .text(QStringLiteral("TKType"), s(b.type))
                 .text(QStringLiteral("TKNoB"), s(b.first))
                 .text(QStringLiteral("TKNoE"), s(b.last))
                 .integer(QStringLiteral("TKCount"), b.count)
                 .date(QStringLiteral("TKDateS"), b.issued)
                 .date(QStringLiteral("TKValidDate"), b.validUntil)
                 .text(QStringLiteral("Remark"), QString())
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("TK_C"), {QStringLiteral("CSNO")}, failure))
            return false;
    }
    return true;
}

bool addPartners(const QSqlDatabase& db, Failure& failure)
{
    for (const Customer& c : kCustomers) {
        // Built in steps because the Mobile column is either the number or SQL NULL, depending on
        // c.mobile.
        Row row(dialectOf(db));
        row.text(QStringLiteral("CustNo"), s(c.no))
            .text(QStringLiteral("CustName"), s(c.name))
            .text(QStringLiteral("Tel1"), s(c.tel1))
            .text(QStringLiteral("Tel2"), s(c.tel2));
        if (c.mobile)
            row.text(QStringLiteral("Mobile"), s(c.mobile));
        else
            row.null(QStringLiteral("Mobile"));
        row.text(QStringLiteral("Zip"), s(c.zip))
            .text(QStringLiteral("billaddr1"), s(c.addr1))
            .text(QStringLiteral("billaddr2"), s(c.addr2))
            .now(QStringLiteral("FileDate"));
        if (!row.insertOnce(db, QStringLiteral("CUST"), {QStringLiteral("CustNo")}, failure))
            return false;
    }
    // Stores are keyed on StoreID.
    for (const Store& st : kStores) {
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("StoreID"), s(st.id))
                 .text(QStringLiteral("StoreName"), s(st.name))
                 .text(QStringLiteral("zoneno"), s(st.zone))
                 .integer(QStringLiteral("listno"), st.listNo)
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("store"), {QStringLiteral("StoreID")}, failure))
            return false;
    }
    return true;
}

// Each parameter is inserted only when its ParamID is absent, so a value the installation already
// holds is kept. OPDATE takes today's date as yyyy/MM/dd on the first run only.
bool addParameters(const QSqlDatabase& db, Failure& failure)
{
    // TKHost and TKZHQIP stay unset: the demo works on its own database and announces nothing.
    const QList<QPair<QString, QString>> params = {
        {QStringLiteral("StoreID"), s(kStores[0].id)},
        {QStringLiteral("TKSeqLens"), QStringLiteral("5")},
        {QStringLiteral("TKFixedLens"), QStringLiteral("0")},
        {QStringLiteral("OPDATE"), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))},
        {QStringLiteral("CustApp"), QStringLiteral("STD")},
        {QStringLiteral("UseInvE"), QStringLiteral("N")},
        {QStringLiteral("CalAmtMode"), QStringLiteral("1")},
    };
    for (const auto& [id, value] : params) {
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("ParamID"), id)
                 .text(QStringLiteral("ParamValue"), value)
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("xxPARAM"), {QStringLiteral("ParamID")}, failure))
            return false;
    }
    return true;
}

// Each sale writes a TK_H header keyed on TKBatch, then one TK_I row per ticket keyed on (TKType,
// TKNo).
bool addSales(const QSqlDatabase& db, Failure& failure)
{
    const QString storeId = s(kStores[0].id);
    for (const Sale& sale : kSales) {
        const TicketType& type = kTypes[sale.type];
        const Customer& cust = kCustomers[sale.customer];
        // The batch is found by CSNO, not by type, so the DSB sale draws on DS's batch C2026003.
        const Batch& batch = batchOf(sale.csno);
        const QString first = s(sale.first);
        // TKNoE is the first number plus count − 1, and TKAmt is price × count. The DSB sale gives
        // DA00001 to DA00020 and 80 × 20 = 1600. The valid date comes from the batch.
        if (!Row(dialectOf(db))
                 .text(QStringLiteral("CSNO"), s(sale.csno))
                 .text(QStringLiteral("TKBatch"), s(sale.batch))
                 .text(QStringLiteral("TKType"), s(type.code))
                 .text(QStringLiteral("TKDscp"), s(type.name))
                 .text(QStringLiteral("TKNoB"), first)
                 .text(QStringLiteral("TKNoE"), ticketNo(first, sale.count - 1))
                 .date(QStringLiteral("TKDateS"), sale.issued)
                 .date(QStringLiteral("TKValidDate"), batch.validUntil)
                 .integer(QStringLiteral("TKCount"), sale.count)
                 .integer(QStringLiteral("TKPrice"), type.price)
                 .integer(QStringLiteral("TKAmt"), type.price * sale.count)
                 .text(QStringLiteral("TKCust"), s(cust.name))
                 .text(QStringLiteral("TEL1"), s(cust.tel1))
                 .text(QStringLiteral("TEL2"), s(cust.tel2))
                 .text(QStringLiteral("Mobile"), s(cust.mobile))
                 .text(QStringLiteral("ZIP"), s(cust.zip))
                 .text(QStringLiteral("ADDR1"), s(cust.addr1))
                 .text(QStringLiteral("ADDR2"), s(cust.addr2))
                 .text(QStringLiteral("StoreID"), storeId)
                 .text(QStringLiteral("Remark"), s(sale.remark))
                 .now(QStringLiteral("FileDate"))
                 .insertOnce(db, QStringLiteral("TK_H"), {QStringLiteral("TKBatch")}, failure))
            return false;
        // Tickets 0 to count − 1 are sold but unused: TKDateU is NULL and TKDateE is the batch's
        // expiry.
        for (int i = 0; i < sale.count; ++i) {
            if (!Row(dialectOf(db))
                     .text(QStringLiteral("CSNO"), s(sale.csno))
                     .text(QStringLiteral("TKBatch"), s(sale.batch))
                     .text(QStringLiteral("TKType"), s(type.code))
                     .text(QStringLiteral("TKNo"), ticketNo(first, i))
                     .integer(QStringLiteral("TKPrice"), type.price)
                     .date(QStringLiteral("TKDateS"), sale.issued)
                     .null(QStringLiteral("TKDateU"))
                     .date(QStringLiteral("TKDateE"), batch.validUntil)
                     .text(QStringLiteral("CheckNo"), QString())
                     .text(QStringLiteral("StoreID"), storeId)
                     .text(QStringLiteral("DelMark"), QString())
                     .text(QStringLiteral("UStoreID"), QString())
                     .text(QStringLiteral("EStoreID"), QString())
                     .text(QStringLiteral("TKRemark"), QString())
                     .now(QStringLiteral("FileDate"))
                     .insertOnce(db, QStringLiteral("TK_I"), {QStringLiteral("TKType"), QStringLiteral("TKNo")}, failure))
                return false;
        }
    }
    // The number counter for this period starts at the count of sales plus one, here 4. An
    // existing row is kept, so a counter that has moved on is not reset.
    return Row(dialectOf(db))
        .text(QStringLiteral("NoCode"), QStringLiteral("TK"))
        .text(QStringLiteral("NoBy"), kSalePeriod)
        .integer(QStringLiteral("NoNext"), qlonglong(std::size(kSales)) + 1)
        .now(QStringLiteral("FileDate"))
        .now(QStringLiteral("UpdDate"))
        .insertOnce(db, QStringLiteral("xxNO"), {QStringLiteral("NoCode"), QStringLiteral("NoBy")}, failure);
}

}  // namespace

namespace demodata {

bool addToMain(const QSqlDatabase& main, Failure& failure)
{
    // The && chain stops at the first failing step, so the commit is reached only when codes,
    // batches, partners, parameters and sales have all been added.
    TransactionGuard tx(main);
    return tx.begin(failure, true) && addCodes(main, failure) && addBatches(main, failure) && addPartners(main, failure)
        && addParameters(main, failure) && addSales(main, failure) && tx.commit(failure);
}

bool addToMenu(const QSqlDatabase& menu, const QString& apid, Failure& failure)
{
    // The demo user gets an empty password and kGroup, and is added only when the UserID is
    // absent.
    const QString userSql = QStringLiteral("INSERT INTO QX_User (UserID, UserName, UserPWD, GrpID) SELECT ") + QuotStr(kUser)
        + QStringLiteral(", ") + QuotStr(QStringLiteral("示範使用者")) + QStringLiteral(", '', ") + QuotStr(kGroup)
        + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM QX_User WHERE UserID = ") + QuotStr(kUser) + QStringLiteral(")");
    // Grants kGroup all six flags for QM305 under the given apid, once per (GrpID, APID, ProgID).
    const QString rightSql =
        QStringLiteral("INSERT INTO QX_Right (GrpID, APID, ProgID, RFlag, AFlag, DFlag, UFlag, QFlag, PFlag) SELECT ")
        + QuotStr(kGroup) + QStringLiteral(", ") + QuotStr(apid) + QStringLiteral(", 'QM305', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'")
        + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM QX_Right WHERE GrpID = ") + QuotStr(kGroup)
        + QStringLiteral(" AND APID = ") + QuotStr(apid) + QStringLiteral(" AND ProgID = 'QM305')");
    // The user and the right are committed together or not at all.
    TransactionGuard tx(menu);
    return tx.begin(failure, true) && sqlexec::exec(menu, userSql, failure) && sqlexec::exec(menu, rightSql, failure)
        && tx.commit(failure);
}

}  // namespace demodata
