#pragma once
#include <QDate>
#include <QString>

class AppContext;

// A date as the sales tables keep it: a calendar day, never a text in one of the display forms
// the screens show. It becomes text only as an SQL literal; a screen's form is made from it or
// read into it through the installation's calendar style.
class StoredDate {
public:
    StoredDate() = default;  // no date: written as NULL
    explicit StoredDate(QDate day)
        : m_day(day.isValid() ? day : QDate())
    {}
    // The day that a text typed in the installation's calendar style names (DBDateSave); no date
    // when it names none.
    static StoredDate fromTyped(const AppContext& ctx, const QString& typed);

    bool isNull() const { return m_day.isNull(); }
    QDate day() const { return m_day; }
    // The SQL date literal of the connected kind; NULL for no date.
    QString sqlLiteral(const AppContext& ctx) const;

    friend bool operator==(const StoredDate& a, const StoredDate& b) { return a.m_day == b.m_day; }

private:
    QDate m_day;
};
