// The ticket writes against the table definition: the columns their statements write, and the limits of a sale's
// money.
#include "db/dialect.h"
#include "db/sqlliterals.h"
#include "values/tabledefinitions.h"
#include "values/salelimits.h"
#include "tickets/tkhwrite.h"
#include "tickets/tkiwrite.h"
#include "kinddb.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using tabledefinitions::Kind;

const QDate kDay(2026, 12, 13);

// What a literal writes, by its form.
QString literalKind(const Dialect& dialect, const QString& literal)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    if (literal == dialect.nowSql)
        return QStringLiteral("the server's time");
    if (literal == QuotDate(dialect, kDay))
        return QStringLiteral("a date");
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
        return QStringLiteral("a text");
    if (whole.match(literal).hasMatch())
        return QStringLiteral("a whole number");
    if (decimal.match(literal).hasMatch())
        return QStringLiteral("a decimal");
    return QStringLiteral("an unknown literal ") + literal;
}

// The literals a column of the kind takes; none for a key the database numbers.
QStringList takes(Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::LongText:
        return {QStringLiteral("a text")};
    case Kind::Date:
        return {QStringLiteral("a date")};
    case Kind::Timestamp:
        return {QStringLiteral("the server's time")};
    case Kind::Money:
        return {QStringLiteral("a whole number"), QStringLiteral("a decimal")};
    case Kind::Integer:
    case Kind::BigInteger:
        return {QStringLiteral("a whole number")};
    case Kind::Serial:
    case Kind::BigSerial:
        break;
    }
    return {};
}

// What is wrong with a statement column table of `table`, written with the values of `probe`: a column the definition
// lacks, a literal of another kind than its column's, and a column of the definition the statements leave out (but the
// numbered key and UpdDate, which the database and the update statement set).
template <typename Record>
QString faults(const Dialect& dialect, const char16_t* table, std::span<const RecordColumn<Record>> columns, const Record& probe)
{
    QStringList found, written;
    for (const RecordColumn<Record>& column : columns) {
        const QString name = QString::fromUtf16(table) + QLatin1Char('.') + QString::fromUtf16(column.name);
        written << QString::fromUtf16(column.name).toLower();
        const tabledefinitions::Column* defined = tabledefinitions::column(table, column.name);
        if (!defined) {
            found << name + QStringLiteral(" is not in the definition");
            continue;
        }
        const QString literal = literalKind(dialect, column.literal(dialect, probe));
        if (!takes(defined->kind).contains(literal))
            found << name + QStringLiteral(" is written ") + literal;
    }
    for (const tabledefinitions::Column& defined : tabledefinitions::table(table)->columns) {
        const QString name = QString::fromUtf16(defined.name);
        if (defined.kind != Kind::Serial && name != QStringLiteral("UpdDate") && !written.contains(name.toLower()))
            found << QString::fromUtf16(table) + QLatin1Char('.') + name + QStringLiteral(" is not written");
    }
    return found.join(QStringLiteral("; "));
}

// The largest amount in cents a money column of TK_H holds.
qint64 widestCents(const char16_t* column)
{
    const tabledefinitions::Column* defined = tabledefinitions::column(u"TK_H", column);
    if (!defined || defined->kind != Kind::Money || defined->scale != 2)
        return -1;
    qint64 cents = 1;
    for (int digit = 0; digit < defined->length; ++digit)
        cents *= 10;
    return cents - 1;
}

}  // namespace

class TestTableColumns : public QObject {
    Q_OBJECT
private slots:
    // The columns ADD_TK_H, UPD_TK_H, ADD_TK_I and UPD_TK_I write are those of the definition, each given a literal
    // of its kind, on either kind of database.
    void statementsWriteTheDefinedColumns_data() { addKinds(); }
    void statementsWriteTheDefinedColumns()
    {
        QFETCH(QString, kind);
        QX_OPEN_KIND_DB(KindDb, db, kind);
        TKHRecord sale;
        sale.CSNO = QStringLiteral("C1");
        sale.TKBatch = QStringLiteral("202612-001");
        sale.TKType = QStringLiteral("G500");
        sale.TKDscp = QStringLiteral("禮券");
        sale.TKNoB = TicketNo(QStringLiteral("A00001"));
        sale.TKNoE = TicketNo(QStringLiteral("A00007"));
        sale.TKDateS = sale.TKValidDate = StoredDate(kDay);
        sale.TKCount = 7;
        sale.TKPrice = *Money::fromNumber(12.5);
        sale.TKAmt = *Money::fromNumber(87.5);
        sale.TKCust = sale.TEL1 = sale.TEL2 = sale.Mobile = sale.ZIP = sale.ADDR1 = sale.ADDR2 = QStringLiteral("x");
        sale.StoreID = QStringLiteral("S001");
        sale.Remark = QStringLiteral("X");
        TKIRecord ticket;
        ticket.CSNO = ticket.TKBatch = ticket.TKType = ticket.CheckNo = ticket.StoreID = QStringLiteral("x");
        ticket.DelMark = ticket.EStoreID = ticket.UStoreID = ticket.TKRemark = QStringLiteral("x");
        ticket.TKNo = TicketNo(QStringLiteral("A00001"));
        ticket.TKPrice = *Money::fromNumber(12.5);
        ticket.TKDateS = ticket.TKDateU = ticket.TKDateE = StoredDate(kDay);

        QCOMPARE(faults<TKHRecord>(dialectOf(db.ctx().gConn), u"TK_H", tkhRecordColumns(), sale), QString());
        QCOMPARE(faults<TKIRecord>(dialectOf(db.ctx().gConn), u"TK_I", tkiRecordColumns(), ticket), QString());
    }

    // A sale's price and amount are refused beyond what TK_H's money columns hold, whatever either kind would keep.
    void saleLimitsAreTheMoneyColumns()
    {
        QCOMPARE(kMaxPriceCents, widestCents(u"TKPrice"));
        QCOMPARE(kMaxAmountCents, widestCents(u"TKAmt"));
    }
};

QX_TEST_MAIN(TestTableColumns)
#include "tst_tablecolumns.moc"
