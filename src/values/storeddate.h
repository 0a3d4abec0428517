#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

struct DateStyle;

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
    static StoredDate fromTyped(const DateStyle& dates, const QString& typed);
    // The day a date column holds as either kind of database gives it (SQLite's "yyyy-MM-dd..." text, PostgreSQL's
    // date), or "yyyy-MM-dd" text; no date for NULL or anything else.
    static StoredDate fromColumn(const QVariant& value);

    bool isNull() const { return m_day.isNull(); }
    QDate day() const { return m_day; }
    // "yyyy-MM-dd"; empty for no date.
    QString isoText() const { return m_day.toString(QStringLiteral("yyyy-MM-dd")); }

    friend bool operator==(const StoredDate& a, const StoredDate& b) { return a.m_day == b.m_day; }

private:
    QDate m_day;
};
