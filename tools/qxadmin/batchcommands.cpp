/*
 * Adds one headquarters batch to the main database the program opens for this user. It reads the
 * store's ticket-number tail length from its parameters and hands it with the batch to
 * addIssueBatch, then writes the added range on one line.
 */
#include "batchcommands.h"
#include "admincommands.h"
#include "db/params.h"
#include "frame/appcontext.h"
#include "values/ticketnumber.h"

namespace batchcommands {

bool add(const IssueBatch& batch, QTextStream& out, QString& error)
{
    AppContext ctx;
    if (!admincommands::openMain(ctx, error))
        return false;
    // The store's own tail length, as its screen reads it.
    QString value;
    // When TKSeqLens is missing or lengthSetting gives zero or less, a five-digit tail is used; a
    // setting read as 6 is passed on as 6.
    const int seqLens =
        getParamValue(ctx, QStringLiteral("TKSeqLens"), value) && lengthSetting(value) > 0 ? lengthSetting(value) : 5;
    Failure failure;
    QString refusal;
    if (!addIssueBatch(ctx, ctx.gConn, batch, seqLens, refusal, failure)) {
        // A non-empty refusal is addIssueBatch's own reason for declining the batch and is
        // reported as it stands; otherwise the database failure is reported.
        error = refusal.isEmpty() ? QStringLiteral("the batch was not added: ") + failure.description : refusal;
        return false;
    }
    out << "batch " << batch.csno << ": " << batch.type << ' ' << batch.first.text() << '-' << batch.last.text()
        << ", valid until " << batch.validUntil.toString(Qt::ISODate) << '\n';
    return true;
}

}  // namespace batchcommands
