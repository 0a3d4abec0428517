#pragma once
#include <QString>
#include <QStringView>
#include <optional>

class TicketNumbers;

// A ticket number as it is checked and stored. It is made only through ticketNumberText, so it
// never holds blanks around it, full-width forms or lower case: a typed "ｇａ００１" and a stored
// "GA001" are the same number. Ordered as the tables compare ticket numbers, by their text.
// The numbers of a sale read it as a prefix followed by a numeric tail of the store's tail length
// (TKSeqLens): the tail is that many last characters, the whole text when it is shorter.
//
//   TicketNo("GA00011").prefix(5) == u"GA"   .tail(5) == u"00011"   .tailValue(5) == 11
class TicketNo {
public:
    TicketNo() = default;
    explicit TicketNo(const QString& typed);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    qsizetype size() const { return m_text.size(); }

    // Views into the number's text: prefix followed by tail is the whole text.
    QStringView prefix(int seqLens) const { return QStringView(m_text).left(m_text.size() - tail(seqLens).size()); }
    QStringView tail(int seqLens) const { return QStringView(m_text).right(seqLens); }
    // The tail's value; nothing when the tail holds anything but digits (0-9) or is too large for
    // 64 bits: such a tail numbers no tickets.
    std::optional<qint64> tailValue(int seqLens) const;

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
