#pragma once
#include "tickets/issuebatch.h"

#include <QTextStream>

// The batches headquarters issued, entered at the store so that its clerks can sell them. Returns false with a
// one-line reason in `error`.
namespace batchcommands {

// Adds one batch (and its ticket type when the store has none of that code) to the installation's main database.
bool add(const IssueBatch& batch, QTextStream& out, QString& error);

}  // namespace batchcommands
