/*
 * Declares, as constant data, the columns of each table in the main and menu databases, with their
 * kind, size and flags, and answers lookups against that data. Small constexpr helpers build each
 * Column, and notNull and key wrap a built column to set one flag. kTables pairs every table name
 * with its column array. The lookup functions all go through table(), which scans kTables
 * comparing names without regard to case; column, textLength and columnNames build on it and
 * return null, 0 or an empty list when a name is unknown.
 */
#include "values/tabledefinitions.h"

namespace tabledefinitions {

namespace {

// Serial and bigSerial spell out the two trailing fields, false then true, which the other helpers
// leave to Column's default member values.
constexpr Column serial(const char16_t* name)
{
    return {name, Kind::Serial, 0, 0, false, true};
}
constexpr Column bigSerial(const char16_t* name)
{
    return {name, Kind::BigSerial, 0, 0, false, true};
}
constexpr Column integer(const char16_t* name)
{
    return {name, Kind::Integer};
}
constexpr Column bigInteger(const char16_t* name)
{
    return {name, Kind::BigInteger};
}
// For text the third field is the length in characters that textLength reports.
constexpr Column text(const char16_t* name, int length)
{
    return {name, Kind::Text, length};
}
constexpr Column longText(const char16_t* name)
{
    return {name, Kind::LongText};
}
// Precision and scale fill the same two fields that text's length and the serials' zeros fill.
constexpr Column money(const char16_t* name, int precision, int scale)
{
    return {name, Kind::Money, precision, scale};
}
constexpr Column date(const char16_t* name)
{
    return {name, Kind::Date};
}
constexpr Column timestamp(const char16_t* name)
{
    return {name, Kind::Timestamp};
}
// Takes and returns the column by value, so the wrappers nest, as in key(notNull(text(...))).
constexpr Column notNull(Column column)
{
    column.notNull = true;
    return column;
}
constexpr Column key(Column column)
{
    column.key = true;
    return column;
}

// Main database.

constexpr Column kTK_H[] = {
    serial(u"RNo"),           text(u"CSNO", 20),      text(u"TKBatch", 20),  text(u"TKType", 20),  text(u"TKDscp", 60),
    text(u"TKNoB", 30),       text(u"TKNoE", 30),     date(u"TKDateS"),      date(u"TKValidDate"), integer(u"TKCount"),
    money(u"TKPrice", 14, 2), money(u"TKAmt", 16, 2), text(u"TKCust", 60),   text(u"TEL1", 30),    text(u"TEL2", 30),
    text(u"Mobile", 30),      text(u"ZIP", 10),       text(u"ADDR1", 60),    text(u"ADDR2", 120),  text(u"StoreID", 20),
    text(u"Remark", 120),     timestamp(u"FileDate"), timestamp(u"UpdDate"),
};

// The key fields are those of TK_H apart from TKNo: one ticket per row, with its own use and end
// dates and the stores for each.
constexpr Column kTK_I[] = {
    serial(u"RNo"),           text(u"CSNO", 20),     text(u"TKBatch", 20),  text(u"TKType", 20),   text(u"TKNo", 30),
    money(u"TKPrice", 14, 2), date(u"TKDateS"),      date(u"TKDateU"),      date(u"TKDateE"),      text(u"CheckNo", 30),
    text(u"StoreID", 20),     text(u"DelMark", 2),   text(u"UStoreID", 20), text(u"EStoreID", 20), text(u"TKRemark", 120),
    timestamp(u"FileDate"),   timestamp(u"UpdDate"),
};

constexpr Column kTK_C[] = {
    serial(u"RNo"),       text(u"CSNO", 20),      text(u"TKType", 20),   text(u"TKNoB", 30),
    text(u"TKNoE", 30),   integer(u"TKCount"),    date(u"TKDateS"),      date(u"TKValidDate"),
    text(u"Remark", 120), timestamp(u"FileDate"), timestamp(u"UpdDate"),
};

constexpr Column kxxPARAM[] = {
    serial(u"RNo"),       notNull(text(u"ParamID", 40)), text(u"ParamValue", 255),
    text(u"Remark", 255), timestamp(u"FileDate"),        timestamp(u"UpdDate"),
};

constexpr Column kxxCODE[] = {
    serial(u"RNo"),       text(u"CodeType", 20), text(u"Code", 20),      text(u"Dscp", 60),
    text(u"Remark", 120), text(u"ProgCode", 20), timestamp(u"FileDate"), timestamp(u"UpdDate"),
};

constexpr Column kxxNO[] = {
    serial(u"RNo"),         notNull(text(u"NoCode", 20)), notNull(text(u"NoBy", 20)), notNull(integer(u"NoNext")),
    timestamp(u"FileDate"), timestamp(u"UpdDate"),
};

constexpr Column kxxAPLOG[] = {
    serial(u"RNo"),        text(u"UserID", 20),   text(u"LoginWS", 255), text(u"ProgID", 20),
    text(u"ActionID", 40), text(u"LogMsg", 1000), text(u"Remark", 1000), timestamp(u"FileDate"),
};

constexpr Column kCUST[] = {
    serial(u"RNo"),          notNull(text(u"CustNo", 20)), text(u"CustName", 60), text(u"Tel1", 30),
    text(u"Tel2", 30),       text(u"Mobile", 30),          text(u"Zip", 10),      text(u"billaddr1", 60),
    text(u"billaddr2", 120), timestamp(u"FileDate"),       timestamp(u"UpdDate"),
};

constexpr Column kstore[] = {
    serial(u"RNo"),     notNull(text(u"StoreID", 20)), text(u"StoreName", 60), text(u"zoneno", 10),
    integer(u"listno"), timestamp(u"FileDate"),        timestamp(u"UpdDate"),
};

constexpr Column kmenuitem[] = {
    serial(u"RNo"),          text(u"ItemNo", 20),    text(u"ItemName", 60),
    money(u"Price1", 14, 2), timestamp(u"FileDate"), timestamp(u"UpdDate"),
};

// HQ_OUTBOX_REFUSED keeps its rows under the SeqNo they had waiting: numbered only in HQ_OUTBOX.
constexpr Column kHQ_OUTBOX[] = {
    bigSerial(u"SeqNo"),           notNull(text(u"Command", 10)), notNull(text(u"TKBatch", 20)),
    notNull(text(u"StoreID", 20)), notNull(longText(u"CmdData")), notNull(integer(u"Attempts")),
    text(u"LastFailure", 1000),    timestamp(u"FileDate"),        timestamp(u"UpdDate"),
};

// Same columns and flags as kHQ_OUTBOX, except that SeqNo is a keyed bigInteger rather than a
// bigSerial.
constexpr Column kHQ_OUTBOX_REFUSED[] = {
    key(bigInteger(u"SeqNo")),     notNull(text(u"Command", 10)), notNull(text(u"TKBatch", 20)),
    notNull(text(u"StoreID", 20)), notNull(longText(u"CmdData")), notNull(integer(u"Attempts")),
    text(u"LastFailure", 1000),    timestamp(u"FileDate"),        timestamp(u"UpdDate"),
};

constexpr Column kHQ_LOCKOUT[] = {
    key(text(u"Address", 64)),
    notNull(bigInteger(u"LockedUntil")),
};

constexpr Column kHQ_STORE_SECRET[] = {
    key(text(u"StoreID", 20)),
    notNull(text(u"SecretHash", 64)),
    notNull(bigInteger(u"MadeAt")),
};

constexpr Column kHQ_OUTBOX_RUN[] = {
    key(integer(u"RunID")),
    text(u"Holder", 255),
    notNull(bigInteger(u"Expires")),
};

// Menu database.

constexpr Column kQX_User[] = {
    key(notNull(text(u"UserID", 20))),
    text(u"UserName", 60),
    text(u"UserPWD", 60),
    text(u"GrpID", 20),
};

// All three of GrpID, APID and ProgID carry the key flag, so one row stands for each group,
// application and program.
constexpr Column kQX_Right[] = {
    key(notNull(text(u"GrpID", 20))),
    key(notNull(text(u"APID", 20))),
    key(notNull(text(u"ProgID", 20))),
    text(u"RFlag", 1),
    text(u"AFlag", 1),
    text(u"DFlag", 1),
    text(u"UFlag", 1),
    text(u"QFlag", 1),
    text(u"PFlag", 1),
};

constexpr Column kQX_UserHash[] = {
    key(notNull(text(u"UserID", 20))),
    notNull(text(u"PwdHash", 200)),
};

// Lookups return the first entry whose name matches, and the names here are distinct even when
// case is ignored.
constexpr Table kTables[] = {
    {u"TK_H", kTK_H},
    {u"TK_I", kTK_I},
    {u"TK_C", kTK_C},
    {u"xxPARAM", kxxPARAM},
    {u"xxCODE", kxxCODE},
    {u"xxNO", kxxNO},
    {u"xxAPLOG", kxxAPLOG},
    {u"CUST", kCUST},
    {u"store", kstore},
    {u"menuitem", kmenuitem},
    {u"HQ_OUTBOX", kHQ_OUTBOX},
    {u"HQ_OUTBOX_REFUSED", kHQ_OUTBOX_REFUSED},
    {u"HQ_LOCKOUT", kHQ_LOCKOUT},
    {u"HQ_STORE_SECRET", kHQ_STORE_SECRET},
    {u"HQ_OUTBOX_RUN", kHQ_OUTBOX_RUN},
    {u"QX_User", kQX_User},
    {u"QX_Right", kQX_Right},
    {u"QX_UserHash", kQX_UserHash},
};

bool sameName(const char16_t* defined, QStringView name)
{
    // Case-insensitive, so "tk_h" and "TK_H" name the same table.
    return name.compare(QStringView(defined), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::span<const Table> tables()
{
    // The span views static constant storage, so it and the pointers below stay valid for the
    // whole run.
    return kTables;
}

const Table* table(QStringView name)
{
    // A linear scan over the table list.
    for (const Table& t : kTables)
        if (sameName(t.name, name))
            return &t;
    return nullptr;
}

const Column* column(QStringView tableName, QStringView columnName)
{
    // Null when either the table or the column is unknown.
    if (const Table* t = table(tableName))
        for (const Column& c : t->columns)
            if (sameName(c.name, columnName))
                return &c;
    return nullptr;
}

int textLength(QStringView tableName, QStringView columnName)
{
    const Column* c = column(tableName, columnName);
    // Worked: ("TK_H", "TKDscp") gives 60, while ("TK_H", "TKPrice") gives 0 because it is a Money
    // column; LongText columns also give 0.
    return c && c->kind == Kind::Text ? c->length : 0;
}

QStringList columnNames(QStringView tableName)
{
    QStringList names;
    if (const Table* t = table(tableName))
        for (const Column& c : t->columns)
            names << QString::fromUtf16(c.name);
    return names;
}

}  // namespace tabledefinitions
