#include "values/ticketno.h"
#include "values/ticketnumber.h"

TicketNo::TicketNo(const QString& typed)
    : m_text(ticketNumberText(typed))
{}
