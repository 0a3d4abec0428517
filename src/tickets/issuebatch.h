#pragma once
#include "values/failure.h"
#include "values/ticketno.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class AppContext;

// A batch of tickets headquarters issued (TK_C), as the store's administrator enters it so that clerks can sell it.
struct IssueBatch {
    QString csno;  // the batch's number
    QString type;  // the ticket type's code
    QString name;  // the type's name, for a type the store does not know yet
    TicketNo first, last;
    QDate validUntil;
};

// Adds the batch, and its ticket type when the store has none of that code, in one transaction under the write lock.
// False with `refusal` set and nothing written when the batch is not one (no number or type, first and last of
// another length or prefix, last before first, no valid date), its number is taken, or it shares a ticket with a
// batch of its type; false with `failure` when the database failed. `seqLens`: the length of a number's tail.
bool addIssueBatch(AppContext& ctx, const QSqlDatabase& db, const IssueBatch& batch, int seqLens, QString& refusal,
                   Failure& failure);
