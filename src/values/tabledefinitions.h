#pragma once
#include <QStringList>
#include <QStringView>
#include <span>

// The program's tables, those of the main database and those of the menu database, column by column, as the schema
// scripts (schema/*.sql) create them. The scripts stay what the program runs; tests/db checks on a fresh SQLite file
// and a fresh PostgreSQL database that each script creates exactly these columns with these types, and the code that
// sizes entry fields, cuts texts or names a table's columns takes them from here.
namespace tabledefinitions {

enum class Kind {
    Serial,      // a whole-number key the database numbers (SQLite AUTOINCREMENT, PostgreSQL SERIAL)
    BigSerial,   // as Serial, 64 bits wide on PostgreSQL too (BIGSERIAL)
    Integer,     // a whole number
    BigInteger,  // a 64-bit whole number: seconds since 1970, an outbox sequence number
    Text,        // at most `length` characters (VARCHAR)
    LongText,    // a text of any length (TEXT)
    Money,       // `precision` digits, `scale` of them after the point (NUMERIC on PostgreSQL)
    Date,        // a calendar day
    Timestamp,   // a day and a time of day
};

struct Column {
    const char16_t* name;
    Kind kind;
    int length = 0;        // Text: characters; Money: precision
    int scale = 0;         // Money: digits after the point
    bool notNull = false;  // declared NOT NULL
    bool key = false;      // part of the primary key
};

struct Table {
    const char16_t* name;
    std::span<const Column> columns;
};

// Every table, in the order of the scripts: the main database's, then the menu database's.
std::span<const Table> tables();
// The table or column of that name, matched without regard to case; nullptr when there is none.
const Table* table(QStringView name);
const Column* column(QStringView table, QStringView column);
// The characters a Text column holds; 0 for any other column and for a column that is not defined.
int textLength(QStringView table, QStringView column);
// The table's column names in the script's order; empty for a table that is not defined.
QStringList columnNames(QStringView table);

}  // namespace tabledefinitions
