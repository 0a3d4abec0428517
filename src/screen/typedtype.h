#pragma once
#include "tickets/salesqueries.h"

#include <optional>

class AppContext;
class QLineEdit;

// A ticket type code the clerk typed into `field`, looked up in the code table as the type
// fields of the entry page and the query dialog do. Nothing when the read failed (reported
// under `loggedName`) or the code is unknown: the clerk is told "查無此票券類別" and the
// field's text is marked for typing again.
std::optional<sales::TicketType> typedType(AppContext& ctx, QLineEdit& field, const QString& loggedName);
