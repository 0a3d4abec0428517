/*
 * Runs the store-secret command line. It checks the verb and store name, opens the headquarters
 * database through an unattended context, then makes, revokes or lists store secrets and closes
 * the connection. A new secret goes to stdout alone and its note to stderr, so the secret can be
 * captured by itself. Every failure message goes to stderr through fail, which returns exit status
 * 1.
 */
#include "hqd/storesecretcommand.h"
#include "db/connection.h"
#include "db/storesecrets.h"
#include "values/tabledefinitions.h"
#include "frame/appcontext.h"
#include "hqd/hqdconfig.h"
#include "hqd/storeidentities.h"

#include <QDateTime>
#include <QTextStream>

namespace {

int fail(const QString& text)
{
    QTextStream(stderr) << "qxhqd: " << text << Qt::endl;
    return 1;
}

}  // namespace

int runStoreSecretCommand(const HqdConfig& config, const QStringList& args)
{
    const QString verb = args.value(0);
    const QString store = args.value(1).trimmed();
    const bool named = verb == QStringLiteral("new") || verb == QStringLiteral("revoke");
    // Exactly two arguments for new and revoke and exactly one for list; anything else, including
    // an unknown verb, is usage status 2.
    if (!(named && args.size() == 2) && !(verb == QStringLiteral("list") && args.size() == 1)) {
        QTextStream(stderr) << "usage: qxhqd --config FILE store-secret new STORE | revoke STORE | list" << Qt::endl;
        return 2;
    }
    // The store greets with "STORE,SECRET" in a store ID column's width.
    const int longest = tabledefinitions::textLength(u"HQ_STORE_SECRET", u"StoreID");
    // A comma would split the greeting "STORE,SECRET" in the wrong place, since storeGreeting
    // takes the name up to the first comma.
    if (named && (store.isEmpty() || store.size() > longest || store.contains(QLatin1Char(','))))
        return fail(QStringLiteral("not a store ID (1 to %1 characters, no comma): ").arg(longest) + store);

    AppContext ctx;
    ctx.exeName = QStringLiteral("qxhqd");
    ctx.unattended = true;
    ctx.gDBPwd = config.database.password;
    QSqlDatabase db;
    if (!ConnectADO(ctx, config.database.cntStr(), db))
        return fail(QStringLiteral("cannot open the headquarters database"));
    Failure failure;
    QTextStream out(stdout);
    int status = 0;
    if (verb == QStringLiteral("new")) {
        const QString secret = StoreIdentities::newSecret();
        // Only the digest of the secret is kept, so the printed line is the one time the secret
        // appears.
        if (keepStoreSecret(db, store, StoreIdentities::digest(secret.toLatin1()), QDateTime::currentSecsSinceEpoch(), failure)) {
            out << secret << Qt::endl;
            QTextStream(stderr) << "qxhqd: store " << store
                                << ": the secret above replaces any earlier one and is shown only this once; set it at the "
                                   "store with qxadmin hq-link"
                                << Qt::endl;
        } else {
            status = fail(failure.description);
        }
    } else if (verb == QStringLiteral("revoke")) {
        bool existed = false;
        if (!revokeStoreSecret(db, store, existed, failure))
            status = fail(failure.description);
        else if (!existed)
            status = fail(QStringLiteral("store ") + store + QStringLiteral(" has no secret"));
        else
            QTextStream(stderr) << "qxhqd: store " << store << ": secret revoked" << Qt::endl;
    } else {
        QList<StoreSecretRow> rows;
        if (!listStoreSecrets(db, rows, failure))
            status = fail(failure.description);
        for (const StoreSecretRow& row : std::as_const(rows))
            out << row.storeId << '\t'
                << QDateTime::fromSecsSinceEpoch(row.madeAtSecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << Qt::endl;
    }
    // Reached on every path once the connection opened, so the database is closed before the
    // status returns.
    closeConnection(db);
    return status;
}
