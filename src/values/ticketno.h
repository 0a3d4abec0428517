#pragma once
#include <QString>

class TicketNumbers;

// A ticket number as it is checked and stored. It is made only through ticketNumberText, so it
// never holds blanks around it, full-width forms or lower case: a typed "ｇａ００１" and a stored
// "GA001" are the same number. Ordered as the tables compare ticket numbers, by their text.
class TicketNo {
public:
    TicketNo() = default;
    explicit TicketNo(const QString& typed);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    qsizetype size() const { return m_text.size(); }

    friend bool operator==(const TicketNo& a, const TicketNo& b) { return a.m_text == b.m_text; }
    friend bool operator<(const TicketNo& a, const TicketNo& b) { return a.m_text < b.m_text; }
    friend bool operator>(const TicketNo& a, const TicketNo& b) { return b < a; }

private:
    friend class TicketNumbers;
    struct Normal {};
    // For texts that are normal by construction: a normal prefix and ASCII digits.
    TicketNo(QString normal, Normal)
        : m_text(std::move(normal))
    {}
    QString m_text;
};
