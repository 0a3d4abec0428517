/*
 * Gives SQLite connections len and left functions that count characters rather than bytes, so that
 * statements written for the other database kinds run unchanged. registerSqliteFunctions takes the
 * raw sqlite3 handle out of the Qt driver and registers both callbacks as UTF-8 and deterministic.
 * Each callback reads its arguments as UTF-8 text and returns NULL when any argument is NULL.
 */
#include "db/sqlitefunctions.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

// Number of characters (not bytes) of a UTF-8 text.
int utf8Length(const unsigned char* s, int bytes)
{
    // A byte of the form 10xxxxxx continues a character, so counting all the other bytes counts
    // characters: "été" is 5 bytes and gives 3.
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        if ((s[i] & 0xC0) != 0x80)
            ++n;
    return n;
}

void lenFunction(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Trailing blanks do not count, as in the SQL Server function of the same name.
    int end = bytes;
    // Only spaces at the end are stripped, so 'ab  ' gives 2, '  ab' gives 4, and a text of
    // nothing but blanks gives 0.
    while (end > 0 && text[end - 1] == ' ')
        --end;
    sqlite3_result_int(c, utf8Length(text, end));
}

void leftFunction(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    const sqlite3_int64 want = sqlite3_value_int64(argv[1]);
    int i = 0;
    sqlite3_int64 chars = 0;
    // Each pass steps over one lead byte and its continuation bytes, so i always ends on a
    // character boundary; a count beyond the text's length stops at its end.
    while (i < bytes && chars < want) {
        ++i;
        while (i < bytes && (text[i] & 0xC0) == 0x80)
            ++i;
        ++chars;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the argument goes away; a zero or
    // negative count gives an empty text, not NULL.
    sqlite3_result_text(c, reinterpret_cast<const char*>(text), want <= 0 ? 0 : i, SQLITE_TRANSIENT);
}

}  // namespace

bool registerSqliteFunctions(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    // The variant holds a sqlite3 pointer, which is null when the connection is not open.
    auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
    if (!sqlite)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(sqlite, "len", 1, flags, nullptr, lenFunction, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(sqlite, "left", 2, flags, nullptr, leftFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}
