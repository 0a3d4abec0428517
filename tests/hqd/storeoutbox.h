#pragma once
#include "db/sqlexec.h"
#include "frame/hqsecrets.h"
#include "hqdrig.h"
#include "hqlink/outboxsender.h"
#include "testhome.h"
#include "tickets/deletesale.h"
#include "tickets/recordsale.h"
#include "values/ticketrange.h"

#include <QHostAddress>
#include <QSqlQuery>
#include <QTcpServer>
#include <memory>

// A store (its own SQLite database, store S001, the type GA and its batch C1 A00001-A09999 as in
// ZHQ) that records and deletes sales as the screen does with the outbox on, and its sender.
struct StoreOutbox {
    // `file`: the main database in the test's home.
    explicit StoreOutbox(const QString& file = QStringLiteral("QX.db"))
    {
        home.ctx.gStoreID = QStringLiteral("S001");
        home.ctx.gUserID = QStringLiteral("clerk");
        ready = home.openSqliteMain(file) && hqsecrets::setAccessCode(HqdRig::kCode)
            && exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', 'GA', '禮券', '')"))
            && exec(QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C1', 'GA', 'A00001', "
                                   "'A09999', '2027-12-31')"));
        sender = std::make_unique<OutboxSender>(home.ctx);
    }

    bool exec(const QString& sql)
    {
        Failure failure;
        return sqlexec::exec(home.ctx.gConn, sql, failure);
    }
    qint64 count(const QString& sql)
    {
        QSqlQuery q;
        Failure failure;
        return sqlexec::run(home.ctx.gConn, sql, q, failure) && q.next() ? q.value(0).toLongLong() : -1;
    }
    // The first column of every row, sorted as C++ compares texts: the two kinds of database may order
    // sale numbers differently.
    QStringList sortedColumn(const QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q;
        Failure failure;
        QStringList out;
        if (!sqlexec::run(db, sql, q, failure))
            return {failure.description};
        while (q.next())
            out << q.value(0).toString();
        out.sort();
        return out;
    }

    // Records `count` GA tickets from `first`; the stored sale (RNo 0 when it was not recorded).
    TKHRecord sell(const QString& first, int count)
    {
        TKHRecord sale = HqdRig::sale(QString(), first, ticketNumberAt(TicketNo(first), 5, count - 1).text(), count);
        KeptAnnouncement kept{HqdRig::shown(sale)};
        if (recordSale(home.ctx, home.ctx.gConn, sale, QString(), 5, nullptr, {}, &kept) != RecordOutcome::Recorded)
            sale.RNo = 0;
        return sale;
    }
    // Deletes the sale as the screen does; true when it was deleted.
    bool remove(const TKHRecord& sale)
    {
        const std::optional<SaleToDelete> read =
            readSaleToDelete(home.ctx, home.ctx.gConn, QString::number(sale.RNo), sale.TKType);
        qint64 seqNo = 0;
        return read && deleteSale(home.ctx, home.ctx.gConn, *read, sale.TKType, &seqNo) && seqNo > 0;
    }

    OutboxSender::Target at(quint16 port) const { return {QStringLiteral("127.0.0.1"), QString::number(port), HqLink::kHeader}; }
    // A port nobody listens on.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    TestHome home;
    std::unique_ptr<OutboxSender> sender;
    bool ready = false;
};
