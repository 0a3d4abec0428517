#pragma once
#include "values/failure.h"
#include "values/salesummary.h"

#include <QList>
#include <QSqlDatabase>

// The summaries of a store's sales in `range`, read from the sales tables of `db`.
bool salesSummary(const QSqlDatabase& db, const SummaryRange& range, QList<SaleSummary>& sales, Failure& failure);
