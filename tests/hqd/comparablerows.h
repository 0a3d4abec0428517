#pragma once
#include "db/sqlexec.h"
#include "values/money.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// The rows of a store's database and of headquarters', in one form on both kinds so they compare row for row: dates
// as days, prices and amounts to the cent, and a comma as the full-width one, which is how a text with a comma
// travels to headquarters. Sorted.
inline QStringList comparableRows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q;
    Failure failure;
    if (!sqlexec::run(db, sql, q, failure))
        return {failure.description};
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            const QString name = q.record().fieldName(i).toLower();
            if (v.isNull())
                values << QString();
            else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                values << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (name == QStringLiteral("tkprice") || name == QStringLiteral("tkamt"))
                values << Money::fromNumber(v.toDouble())->text();
            else
                values << v.toString().replace(QLatin1Char(','), QStringLiteral("，"));
        }
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// What a store announces of its sales and tickets; a WHERE may follow.
inline const QString kComparedSales = QStringLiteral(
    "SELECT TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKPrice, TKAmt, TKCust, TEL1, TEL2, "
    "Mobile, ZIP, ADDR1, ADDR2, StoreID, Remark, CSNO FROM TK_H");
inline const QString kComparedTickets =
    QStringLiteral("SELECT TKBatch, TKType, TKNo, TKPrice, TKDateS, TKDateE, StoreID, CSNO FROM TK_I");
