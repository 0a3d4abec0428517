#pragma once
#include "db/sqlexec.h"
#include "hqd/hqdconfig.h"
#include "hqtestdb.h"
#include "tickets/storeannouncement.h"
#include "values/tkhrecord.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

// ZHQ emptied, with the ticket type GA and its issue batch C1 (A00001-A09999), and the settings
// of a service over it: the shared access code 1234 from loopback, two database connections, short limits.
struct HqdRig {
    static inline const QString kCode = QStringLiteral("1234");

    HqdRig()
    {
        config.address = QHostAddress::LocalHost;
        config.port = 0;
        config.access.sharedCode = kCode.toLatin1();
        config.access.legacy.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"));
        config.connections = 2;
        config.maxRequestBytes = 4096;
        config.idleTimeoutSecs = 2;
        config.database.port = pgserver::port();
        config.database.password = HqTestDb::password();
        seeded = db.available()
            && exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) VALUES ('TKType', 'GA', '禮券', '')"))
            && exec(QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) VALUES ('C1', 'GA', 'A00001', "
                                   "'A09999', '2027-12-31')"));
    }

    bool exec(const QString& sql)
    {
        Failure failure;
        return sqlexec::exec(db.db(), sql, failure);
    }
    qint64 count(const QString& sql)
    {
        QSqlQuery q;
        Failure failure;
        return sqlexec::run(db.db(), sql, q, failure) && q.next() ? q.value(0).toLongLong() : -1;
    }
    qint64 sales() { return count(QStringLiteral("Select count(*) From TK_H")); }
    qint64 tickets() { return count(QStringLiteral("Select count(*) From TK_I")); }

    // A sale as a store sends it: GA tickets first..last of store S001, sale number `batch`.
    static TKHRecord sale(const QString& batch, const QString& first, const QString& last, int count,
                          const QString& store = QStringLiteral("S001"))
    {
        TKHRecord r;
        r.CSNO = QStringLiteral("C1");
        r.TKBatch = batch;
        r.TKType = QStringLiteral("GA");
        r.TKDscp = QStringLiteral("禮券");
        r.TKNoB = TicketNo(first);
        r.TKNoE = TicketNo(last);
        r.TKDateS = StoredDate(QDate::currentDate());
        r.TKValidDate = StoredDate(QDate(2027, 12, 31));
        r.TKCount = count;
        r.TKPrice = *Money::fromNumber(500);
        r.TKAmt = *r.TKPrice.times(count);
        r.TKCust = QStringLiteral("台北商行");
        r.StoreID = store;
        return r;
    }

    // A sale's dates as a screen in the "YYYY/MM/DD" style shows them.
    static ShownDates shown(const TKHRecord& r)
    {
        const QString format = QStringLiteral("yyyy/MM/dd");
        return ShownDates{r.TKDateS.day().toString(format), r.TKValidDate.day().toString(format)};
    }
    // The "TK_ADD" data of a sale with those dates.
    static QString tkAdd(const TKHRecord& r) { return tkAddData(r, shown(r)); }

    HqTestDb db;
    HqdConfig config;
    bool seeded = false;
};

// The rig's tests need the test server; without one they skip.
#define QX_REQUIRE_ZHQ(rig)                                                                                                      \
    do {                                                                                                                         \
        QX_SKIP_WITHOUT_PG();                                                                                                    \
        QVERIFY2((rig).seeded, HqTestDb::kUnavailable);                                                                          \
    } while (false)
