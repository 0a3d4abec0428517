#pragma once
#include <QDate>
#include <QDialog>
#include <optional>

class FlexGrid;
class QLabel;
class QToolButton;

// The month calendar. A click on a day (or Enter on the current cell) picks that day;
// the arrows, PageUp and PageDown change the month; "離開" or Esc leaves. Created once and
// only hidden afterwards, so the month on view and the last pick carry over between calls.
class frmFgDate : public QDialog {
    Q_OBJECT
public:
    explicit frmFgDate(QWidget* parent = nullptr);

    // Shows the month of `pvDate`, or the month last on view when it is null, and waits;
    // the picked date, nothing when the calendar was left.
    std::optional<QDate> PickDate(const QDate& pvDate);

    // The date of the last successful pick.
    QDate DATEPICKED() const { return m_datePicked; }
    // The calendar's current date as shown ("YYYY/MM/DD") and the page's month ("YYYY/MM").
    QString lblDateText() const;
    QString monthTag() const { return m_monthTag; }
    FlexGrid* grid() const { return m_fgCal; }
    // Number of week rows the row heights are divided by: 6 when the month reaches row 6, else 5.
    int rowDivisor() const { return m_rowDivisor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DoCalendar(const QDate& d);
    void fitRows();
    void pickCell(int row, int col);
    void moveMonth(int months);

    QToolButton* m_imgPrev;
    QLabel* m_label1;
    QToolButton* m_imgNext;
    QLabel* m_lblDate;
    FlexGrid* m_fgCal;
    QString m_monthTag;
    QString m_pickedTag;
    QDate m_datePicked;
    int m_rowDivisor = 5;
};
