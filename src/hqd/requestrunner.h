#pragma once
#include "frame/appcontext.h"
#include "hqd/hqdconfig.h"
#include "hqd/sessionprotocol.h"

// Runs the database work of requests on connections of its own: the headquarters database as
// the service's account, and, for "SELECT", the read-only account. Connections are opened at
// the first request that needs them and opened again after the server dropped them. One runner
// per thread: a connection belongs to the thread that opened it.
class RequestRunner {
public:
    explicit RequestRunner(const HqdConfig& config);
    ~RequestRunner();
    RequestRunner(const RequestRunner&) = delete;
    RequestRunner& operator=(const RequestRunner&) = delete;

    HqOutcome run(const RequestPlan& plan);
    void close();

private:
    bool openWriter(HqOutcome& failure);
    bool openReader(HqOutcome& failure);
    // After a database failure: drops a connection the server no longer answers on.
    void dropIfGone(QSqlDatabase& db);

    DatabaseSettings m_database;
    DatabaseSettings m_reader;
    bool m_readerConfigured = false;
    bool m_readerChecked = false;
    qsizetype m_maxReplyChars;
    AppContext m_ctx;
    QSqlDatabase m_readerDb;
};
