#pragma once
#include "values/failure.h"

#include <QSqlDatabase>
#include <QString>

class AppContext;

// What makes headquarters' copy of one of this store's sales equal to the store's own, kept for headquarters
// (HQ_OUTBOX) in one transaction and sent in that order: headquarters' copy deleted first when it holds one, the sale
// announced over its whole range, each gap its cancellations left cancelled again, and its fields as stored written
// by a correction (count, amount, remark and the rest). `seqLens` is the store's tail length. False: a statement
// failed, or the sale is no longer stored or numbers no tickets (`failure` says which).
bool queueSaleRepair(AppContext& ctx, const QSqlDatabase& db, const QString& storeId, const QString& tkBatch,
                     bool headquartersHoldsIt, int seqLens, Failure& failure);

// Keeps the deletion of a sale headquarters holds and the store does not.
bool queueHqDeletion(AppContext& ctx, const QSqlDatabase& db, const QString& storeId, const QString& tkBatch, Failure& failure);
