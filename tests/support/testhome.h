#pragma once
#include "pgserver.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "scriptedinteraction.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <utility>

// A private installation for one test: QX_HOME and XDG_CONFIG_HOME point into a temporary
// folder holding bin/, DAT/ and LOG/, and a context whose dialogs are scripted.
class TestHome {
public:
    TestHome();
    ~TestHome();

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    void writeIni(const QString& text);
    // Writes the message catalogue (table Msg) where the program looks for it, bin/QXMSG.db.
    // A null text is stored as NULL.
    bool writeCatalogue(const QList<std::pair<QString, QString>>& messages);

    // Opens (creating) an SQLite main database with the schema as ctx.gConn and sets the dialect.
    bool openSqliteMain(const QString& name = QStringLiteral("QX.db"));
    // Connection string of an SQLite file in this home.
    QString sqliteCntStr(const QString& name) const;

    AppContext ctx;
    ScriptedInteraction ui;

private:
    QTemporaryDir m_dir;
};

// The private PostgreSQL server the test script started (QX_TEST_PG_PORT). Each instance
// creates a fresh database and drops it at the end.
class PgTestDb {
public:
    PgTestDb();
    ~PgTestDb();
    bool available() const { return !m_name.isEmpty(); }
    // Why the test database could not be created.
    QString failure() const { return m_failure; }
    QString cntStr() const;           // Provider=PostgreSQL form
    QString odbcStyleCntStr() const;  // DRIVER={PostgreSQL Unicode} form
    // Opens it as ctx.gConn with the schema applied and the dialect set.
    bool openMain(AppContext& ctx);

private:
    QString m_name;
    QString m_failure;
};

// A test needing PostgreSQL skips when no server is configured for the run, and fails when
// one is configured but its test database cannot be created.
#define QX_REQUIRE_PG(pg)                                                                                                        \
    do {                                                                                                                         \
        QX_SKIP_WITHOUT_PG();                                                                                                    \
        QVERIFY2((pg).available(), qPrintable((pg).failure()));                                                                  \
    } while (false)

// How a database's failure reached the clerk and the error file: empty when the box shows one
// cause's advice and nothing of the record, and the error file holds the record of `procName`
// (with `recorded` in it, when given); otherwise what is wrong.
QString causeToldMismatch(const AppContext& ctx, const QString& boxText, const QString& procName, const QString& recorded = {});

// Verifies it, for a test function.
#define QX_VERIFY_TOLD_BY_CAUSE(ctx, boxText, ...)                                                                               \
    do {                                                                                                                         \
        const QString mismatch = causeToldMismatch((ctx), (boxText), __VA_ARGS__);                                               \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                                                      \
    } while (false)
