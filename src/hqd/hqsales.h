#pragma once
#include "hqd/hqoutcome.h"
#include "protocol/salerequest.h"
#include "values/tkhrecord.h"

class AppContext;

// The announcements of the stores applied to the headquarters database ctx.gConn, each in one
// transaction: on any refusal or failure nothing is left written.
//
// A sale is known by its store and sale number. It is checked as a store working on this
// database checks its own sales, under the same lock of its parent type, so a store announcing
// a range and a headquarters-mode store selling it at one moment cannot both land. Its ticket
// rows are those the store wrote: the store's numbering rule with headquarters' TKSeqLens.

// Stores the sale: its TK_H row and one TK_I row per ticket. A sale already held (same store,
// sale number, type and range) is success with nothing written, so a store may send it again.
HqOutcome addHqSale(AppContext& ctx, TKHRecord sale);

// Deletes the sale of that store and number and its ticket rows. A sale not held is success
// with a text that says so.
HqOutcome deleteHqSale(AppContext& ctx, const QString& tkBatch, const QString& storeId);

// Applies a store's correction to the sale it held under `before`: every field but the type and
// the range (which a correction never changes), the ticket rows following the sale's store and
// validity date. A sale moved to a store and number headquarters holds another sale under is
// refused; so is taking the "X" off a sale whose tickets another live sale holds now. A sale
// headquarters never held that a correction moved to another store (made under another store,
// now the sending store's) is taken in as a new sale. Applying it again changes nothing. `boundStore`, when not empty,
// is the store the sender proved to be: it may change only its own sales (handing one to another store among them)
// and take in only under its own name.
HqOutcome updateHqSale(AppContext& ctx, const SaleKey& before, const TKHRecord& sale, const QString& boundStore = {});

// Applies a store's cancellation of part of a sale: the range's ticket rows go, the sale takes
// the count and amount the store gives. Applying it again changes nothing.
HqOutcome cancelHqSale(AppContext& ctx, const SaleCancellation& cancellation);

// Headquarters' view of a store's sales, one page: a line per sale (SaleSummary::line), lines joined by newlines; the
// count is the page's number of sales, fewer than the page's limit on the last page.
HqOutcome hqSalesSummary(AppContext& ctx, const SummaryRange& range);

// The whole sale headquarters holds under that key, for a store that lost it (SaleCopy::text); refused when not held.
HqOutcome hqSaleCopy(AppContext& ctx, const SaleKey& key);
