#pragma once
#include <QString>

class AppContext;

// The numbers of a sale: a ticket number is a prefix followed by a numeric tail of seqLens
// characters; only the tails count.
//
//   CalcTKCount(ctx, "A00001", "B00003", 5) == 3
//   ticketNumberAt("A99999", 5, 1)          == "A100000"

// Count of the range (tails only); 0 with a record under "fmQM305_CalcTKCount" when it does not fit 32 bits.
int CalcTKCount(AppContext& ctx, const QString& first, const QString& last, int seqLens);

// The i-th ticket number of a range starting at `first` (prefix + zero-padded tail, growing past seqLens digits).
QString ticketNumberAt(const QString& first, int seqLens, qint64 i);
