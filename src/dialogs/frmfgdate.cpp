/*
 * Shows one month as a seven-column calendar grid in a modal dialog and returns the day the user
 * picks. DoCalendar rewrites the grid, the month label and the date label for a given date.
 * moveMonth reads the date label back to step months. pickCell builds a yyyy/MM/dd tag from the
 * month tag and the clicked day, and PickDate turns that tag into a QDate once exec ends. fitRows
 * keeps the week rows filling the view, driven by viewport resizes and by the m_rowDivisor that
 * each DoCalendar sets.
 */
#include "dialogs/frmfgdate.h"
#include "dialogs/programfonts.h"

#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Six week rows hold any month: a 31-day month starting on Saturday puts day 1 at cell 6 and day
// 31 at cell 36, which is the sixth row.
constexpr int kWeekRows = 6;
constexpr int kDays = 7;
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

}  // namespace

frmFgDate::frmFgDate(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFgDate"));
    setWindowTitle(QStringLiteral("選取日期"));
    setFixedSize(twipsToPixels(7050), twipsToPixels(5145));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::blue);
    setPalette(pal);
    setAutoFillBackground(true);

    m_imgPrev = new QToolButton(this);
    m_imgPrev->setObjectName(QStringLiteral("imgPrev"));
    m_imgPrev->setArrowType(Qt::LeftArrow);
    m_imgPrev->setToolTip(QStringLiteral("上個月 (PageUp)"));
    m_imgNext = new QToolButton(this);
    m_imgNext->setObjectName(QStringLiteral("imgNext"));
    m_imgNext->setArrowType(Qt::RightArrow);
    m_imgNext->setToolTip(QStringLiteral("下個月 (PageDown)"));
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(programFont(QStringLiteral("Tahoma"), 18, true));
    m_label1->setAlignment(Qt::AlignCenter);
    m_lblDate = new QLabel(this);
    m_lblDate->setObjectName(QStringLiteral("lblDate"));
    m_lblDate->setFont(programFont(QStringLiteral("Tahoma"), 12, false));
    m_lblDate->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {m_label1, m_lblDate}) {
        QPalette yellow = label->palette();
        yellow.setColor(QPalette::WindowText, Qt::yellow);
        label->setPalette(yellow);
    }
    auto* cmdExit = new QPushButton(QStringLiteral("離開"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    m_fgCal = new FlexGrid(this);
    m_fgCal->setObjectName(QStringLiteral("fgCal"));
    m_fgCal->setSortOnTitleClick(false);
    m_fgCal->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_fgCal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fgCal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fgCal->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The grid itself is filtered for PageUp and PageDown; its viewport is filtered for the resize
    // events that refit the row height.
    m_fgCal->installEventFilter(this);
    m_fgCal->viewport()->installEventFilter(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_imgPrev, 0, 0);
    layout->addWidget(m_label1, 0, 1);
    layout->addWidget(m_imgNext, 0, 2);
    layout->addWidget(m_lblDate, 1, 1);
    layout->addWidget(cmdExit, 1, 2);
    layout->addWidget(m_fgCal, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);

    connect(m_imgPrev, &QToolButton::clicked, this, [this] { moveMonth(-1); });
    connect(m_imgNext, &QToolButton::clicked, this, [this] { moveMonth(1); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_fgCal, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { pickCell(index.row() + FlexGrid::FixedRows, index.column()); });
    connect(m_fgCal, &FlexGrid::rowActivated, this, [this](int row) { pickCell(row, m_fgCal->Col()); });

    // Fills the grid with the current month, so it has content before the first PickDate.
    DoCalendar(QDate::currentDate());
}

std::optional<QDate> frmFgDate::PickDate(const QDate& pvDate)
{
    // Cleared so that leaving by the exit button, Esc or close returns nothing. An invalid pvDate
    // keeps whatever month was shown last.
    m_pickedTag.clear();
    if (pvDate.isValid())
        DoCalendar(pvDate);
    m_fgCal->setFocus();
    exec();
    if (m_pickedTag.isEmpty())
        return std::nullopt;
    // pickCell built the tag in kDateFormat, so it parses back into a date.
    m_datePicked = QDate::fromString(m_pickedTag, kDateFormat);
    return m_datePicked;
}

QString frmFgDate::lblDateText() const
{
    return m_lblDate->text();
}

void frmFgDate::DoCalendar(const QDate& d)
{
    m_lblDate->setText(d.toString(kDateFormat));
    const QDate first(d.year(), d.month(), 1);
    const int days = d.daysInMonth();
    // dayOfWeek runs Monday 1 to Sunday 7. For a month starting on Wednesday, lead is 3: day 1
    // lands in row 1, column 3, and day 5 at cell 7, which is row 2, column 0.
    const int lead = first.dayOfWeek() % 7;  // Sunday 0 .. Saturday 6

    m_fgCal->setRedraw(false);
    // Dropping to the title row first removes the previous month's days; the six week rows added
    // after it start empty.
    m_fgCal->setRows(FlexGrid::FixedRows);
    m_fgCal->setFormatString(QStringLiteral("^週日|^週一|^週二|^週三|^週四|^週五|^週六"));
    m_fgCal->setRows(FlexGrid::FixedRows + kWeekRows);
    m_monthTag = d.toString(QStringLiteral("yyyy/MM"));
    int dayRow = FlexGrid::FixedRows;
    int dayCol = 0;
    int lastRow = FlexGrid::FixedRows;
    for (int day = 1; day <= days; ++day) {
        const int cell = lead + day - 1;
        const int row = FlexGrid::FixedRows + cell / kDays;
        m_fgCal->setTextMatrix(row, cell % kDays, QString::number(day));
        if (day == d.day()) {
            dayRow = row;
            dayCol = cell % kDays;
        }
        lastRow = row;
    }
    m_fgCal->setRedraw(true);
    m_label1->setText(QStringLiteral("%1年 %2月").arg(d.year()).arg(d.month()));
    // lastRow is the grid row of the month's last day. The divisor is 6 only when the sixth week
    // row is used, otherwise 5, even for a month that fills four rows.
    m_rowDivisor = lastRow == kWeekRows ? 6 : 5;
    fitRows();
    // The current cell is set after drawing is back on, because switching drawing on restores the
    // row held from before it went off; set afterwards, the day's row wins.
    m_fgCal->setCol(dayCol);
    m_fgCal->setRow(dayRow);
    // The day, not its week, is the selection.
    m_fgCal->selectionModel()->select(m_fgCal->model()->index(dayRow - FlexGrid::FixedRows, dayCol),
                                      QItemSelectionModel::ClearAndSelect);
}

// The used week rows fill the grid below its title row.
void frmFgDate::fitRows()
{
    // A 300-pixel viewport with divisor 5 gives 60-pixel rows. The max with 1 keeps the section
    // size positive while the viewport has no height yet.
    const int height = m_fgCal->viewport()->height() / m_rowDivisor;
    m_fgCal->verticalHeader()->setDefaultSectionSize(std::max(height, 1));
}

void frmFgDate::pickCell(int row, int col)
{
    const QString day = m_fgCal->TextMatrix(row, col);
    // The empty cells before the first day and after the last one pick nothing.
    if (row < FlexGrid::FixedRows || day.isEmpty())
        return;
    // Day "5" becomes "05", so the tag is the month tag followed by "/05".
    m_pickedTag = m_monthTag + QLatin1Char('/') + day.rightJustified(2, QLatin1Char('0'));
    m_lblDate->setText(m_pickedTag);
    hide();
}

void frmFgDate::moveMonth(int months)
{
    // When the label text does not parse, the current date is used. addMonths keeps the day when
    // the target month has it and otherwise takes that month's last day.
    const QDate shown = QDate::fromString(m_lblDate->text(), kDateFormat);
    DoCalendar((shown.isValid() ? shown : QDate::currentDate()).addMonths(months));
}

bool frmFgDate::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not consumed; it still reaches the viewport after the rows are refitted.
    if (watched == m_fgCal->viewport() && event->type() == QEvent::Resize)
        fitRows();
    if (watched == m_fgCal && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys are consumed, so the grid does not page by itself; they step the month
        // instead.
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            moveMonth(key == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
