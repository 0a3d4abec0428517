/*
 * Moves a whole sale between databases as text. readSaleCopy builds a SaleCopy from the sale's
 * TK_H row and its TK_I numbers, and text() writes it as two tab-separated lines. fromText parses
 * those lines on the receiving side, and writeSaleCopy stores the result in one write transaction.
 * RNo is read but never put into the text, so the row is added through ADD_TK_H on the receiving
 * database.
 */
#include "tickets/salecopy.h"
#include "frame/appcontext.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "tickets/ticketrows.h"
#include "tickets/tkhwrite.h"
#include "tickets/tkiwrite.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The clause naming one sale by its store and sale number, both quoted by QuotStr. The TK_H read,
// the TK_I read and the duplicate check all use it.
QString ofSale(const QString& storeId, const QString& tkBatch)
{
    return QStringLiteral(" Where StoreID = ") + QuotStr(storeId) + QStringLiteral(" and TKBatch = ") + QuotStr(tkBatch);
}

// A tab separates columns and a newline separates the two lines, so either one inside a text would
// shift later columns or add a line.
QString field(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

QString SaleCopy::text() const
{
    const TKHRecord& r = sale;
    const QStringList columns{field(r.TKBatch),
                              field(r.TKType),
                              field(r.TKDscp),
                              field(r.TKNoB.text()),
                              field(r.TKNoE.text()),
                              r.TKDateS.isoText(),
                              r.TKValidDate.isoText(),
                              QString::number(r.TKCount),
                              r.TKPrice.text(),
                              r.TKAmt.text(),
                              field(r.TKCust),
                              field(r.TEL1),
                              field(r.TEL2),
                              field(r.Mobile),
                              field(r.ZIP),
                              field(r.ADDR1),
                              field(r.ADDR2),
                              field(r.StoreID),
                              field(r.Remark),
                              field(r.CSNO)};
    // The second line is empty when the sale holds no ticket rows, and fromText reads an empty
    // second line back as no tickets.
    return columns.join(QLatin1Char('\t')) + QLatin1Char('\n') + tickets.join(QLatin1Char('\t'));
}

std::optional<SaleCopy> SaleCopy::fromText(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList f = lines.value(0).split(QLatin1Char('\t'));
    // A text of any other shape, such as a missing ticket line or a column lost or added, yields
    // nothing before any field is read.
    if (lines.size() != 2 || f.size() != 20)
        return std::nullopt;
    SaleCopy copy;
    TKHRecord& r = copy.sale;
    bool countOk = false;
    r.TKBatch = f[0];
    r.TKType = f[1];
    r.TKDscp = f[2];
    r.TKNoB = TicketNo(f[3]);
    r.TKNoE = TicketNo(f[4]);
    r.TKDateS = StoredDate::fromColumn(f[5]);
    r.TKValidDate = StoredDate::fromColumn(f[6]);
    r.TKCount = f[7].toInt(&countOk);
    const std::optional<Money> price = Money::fromText(f[8]);
    const std::optional<Money> amount = Money::fromText(f[9]);
    r.TKCust = f[10];
    r.TEL1 = f[11];
    r.TEL2 = f[12];
    r.Mobile = f[13];
    r.ZIP = f[14];
    r.ADDR1 = f[15];
    r.ADDR2 = f[16];
    r.StoreID = f[17];
    r.Remark = f[18];
    r.CSNO = f[19];
    // Only the count, price and amount must parse, and only the batch and store must be non-empty.
    // The other texts are taken as they come, so a blank customer or remark is accepted.
    if (!countOk || !price || !amount || r.TKBatch.isEmpty() || r.StoreID.isEmpty())
        return std::nullopt;
    r.TKPrice = *price;
    r.TKAmt = *amount;
    // Splitting an empty line would give one empty number, so the split is skipped. Each number
    // passes through TicketNo and back to text.
    if (!lines[1].isEmpty())
        for (const QString& number : lines[1].split(QLatin1Char('\t')))
            copy.tickets << TicketNo(number).text();
    return copy;
}

bool readSaleCopy(const QSqlDatabase& db, const QString& storeId, const QString& tkBatch, std::optional<SaleCopy>& copy,
                  Failure& failure)
{
    // Cleared first, so that a missing sale (true with no copy) is not confused with a copy left
    // by an earlier call.
    copy.reset();
    std::optional<QSqlRecord> row;
    if (!sqlexec::firstRecord(db, QStringLiteral("Select * From TK_H") + ofSale(storeId, tkBatch), row, failure))
        return false;
    if (!row)
        return true;
    SaleCopy c;
    TKHRecord& r = c.sale;
    const auto text = [&row](const char* column) { return row->value(QString::fromLatin1(column)).toString(); };
    r.RNo = row->value(QStringLiteral("RNo")).toLongLong();
    r.CSNO = text("CSNO");
    r.TKBatch = text("TKBatch");
    r.TKType = text("TKType");
    r.TKDscp = text("TKDscp");
    r.TKNoB = TicketNo(text("TKNoB"));
    r.TKNoE = TicketNo(text("TKNoE"));
    r.TKDateS = StoredDate::fromColumn(row->value(QStringLiteral("TKDateS")));
    r.TKValidDate = StoredDate::fromColumn(row->value(QStringLiteral("TKValidDate")));
    r.TKCount = row->value(QStringLiteral("TKCount")).toInt();
    r.TKPrice = Money::fromColumn(row->value(QStringLiteral("TKPrice")));
    r.TKAmt = Money::fromColumn(row->value(QStringLiteral("TKAmt")));
    r.TKCust = text("TKCust");
    r.TEL1 = text("TEL1");
    r.TEL2 = text("TEL2");
    r.Mobile = text("Mobile");
    r.ZIP = text("ZIP");
    r.ADDR1 = text("ADDR1");
    r.ADDR2 = text("ADDR2");
    r.StoreID = text("StoreID");
    r.Remark = text("Remark");
    // Only ticket rows whose type matches the header's TKType are read. Rows of the same store and
    // batch under another type are left out.
    QSqlQuery tickets;
    if (!sqlexec::run(db,
                      QStringLiteral("Select TKNo From TK_I") + ofSale(storeId, tkBatch) + QStringLiteral(" and TKType = ")
                          + QuotStr(r.TKType),
                      tickets, failure))
        return false;
    while (tickets.next())
        c.tickets << tickets.value(0).toString();
    // Sorted so that callers see the numbers in byte order, whatever order the database returned
    // them in.
    c.tickets.sort();
    copy = c;
    return true;
}

bool writeSaleCopy(AppContext& ctx, const QSqlDatabase& db, SaleCopy copy, Failure& failure)
{
    TransactionGuard tx(db);
    qint64 held = 0;
    // The duplicate count and the inserts run inside one write transaction, so they form one unit.
    if (!tx.begin(failure, true)
        || !sqlexec::countOf(db, QStringLiteral("Select count(*) From TK_H") + ofSale(copy.sale.StoreID, copy.sale.TKBatch), held,
                             failure))
        return false;
    // If the database already holds this store's sale of that number, the copy fails; it is
    // neither merged nor overwritten.
    if (held > 0) {
        failure = Failure::of(failurecode::kProgram,
                              QStringLiteral("the database holds sale ") + copy.sale.TKBatch + QStringLiteral(" of ")
                                  + copy.sale.StoreID + QStringLiteral(" already"));
        return false;
    }
    // ADD_TK_H and ADD_TK_I report their own failures.
    if (!ADD_TK_H(ctx, copy.sale, db)) {
        failure = Failure::of(failurecode::kProgram, QStringLiteral("ADD_TK_H failed"), FailureCause::Database);
        return false;
    }
    // Every ticket row starts from the fields ticketRowOf takes from the header. Only TKNo
    // changes, with one ADD_TK_I call per number.
    TKIRecord item = ticketRowOf(copy.sale);
    for (const QString& number : std::as_const(copy.tickets)) {
        item.TKNo = TicketNo(number);
        if (!ADD_TK_I(ctx, item, db)) {
            failure = Failure::of(failurecode::kProgram, QStringLiteral("ADD_TK_I failed"), FailureCause::Database);
            return false;
        }
    }
    return tx.commit(failure);
}
