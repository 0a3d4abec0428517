#pragma once
#include "db/dialect.h"

#include <QString>
#include <QStringList>
#include <span>

// One column of a record's table, in the statements' order: its name, the separator that follows
// the name in the insert head (the statements keep the spacing they were first written with), and
// its value in a statement. The column marked `stamp` is the row's creation time: the server's now
// on insert, kept on update, where UpdDate takes the server's now instead.
template <typename Record> struct RecordColumn {
    const char16_t* name;
    const char16_t* headSeparator;
    QString (*literal)(const Dialect& dialect, const Record& record);
    bool stamp = false;
};

// "INSERT INTO <table> ( <columns> ) VALUES ", the head that one or more value rows follow.
template <typename Record> QString insertHead(const QString& table, std::span<const RecordColumn<Record>> columns)
{
    QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ( ");
    for (const RecordColumn<Record>& column : columns)
        head += QLatin1Char(' ') + QString::fromUtf16(column.name) + QString::fromUtf16(column.headSeparator);
    return head + QStringLiteral(" ) VALUES ");
}

// One row's values, "( v1, v2, ... ) ".
template <typename Record>
QString insertValues(const Dialect& dialect, const Record& record, std::span<const RecordColumn<Record>> columns)
{
    QStringList values;
    for (const RecordColumn<Record>& column : columns)
        values << column.literal(dialect, record);
    return QStringLiteral("( ") + values.join(QStringLiteral(", ")) + QStringLiteral(") ");
}

// "UPDATE <table> SET <column = value, ...> WHERE RNo = <record.RNo>": every column rewritten but
// the stamp, which stays, and UpdDate set to the server's now.
template <typename Record>
QString updateStatement(const Dialect& dialect, const QString& table, const Record& record,
                        std::span<const RecordColumn<Record>> columns)
{
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    for (const RecordColumn<Record>& column : columns) {
        const QString name = QString::fromUtf16(column.name);
        sql += column.stamp
            ? QLatin1Char(' ') + name + QStringLiteral(" =  ") + name + QStringLiteral(" , ")
            : QLatin1Char(' ') + name + QStringLiteral(" = ") + column.literal(dialect, record) + QStringLiteral(", ");
    }
    return sql + QStringLiteral(" UpdDate =  ") + dialect.nowSql + QStringLiteral(" WHERE RNo = ") + QString::number(record.RNo);
}

// The columns' names, in order.
template <typename Record> QStringList columnNames(std::span<const RecordColumn<Record>> columns)
{
    QStringList names;
    for (const RecordColumn<Record>& column : columns)
        names << QString::fromUtf16(column.name);
    return names;
}
