/*
 * Shows a list in a grid inside a modal dialog at the screen's bottom right and returns the index
 * of the row the user picks. ShowPick sizes and fills the grid, then waits in exec until choose or
 * the leave button hides the dialog. choose maps a grid row to a 0-based index into the request's
 * rows. topRow and pageDown page the view one button press at a time.
 */
#include "dialogs/frmcombo.h"

#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"
#include "dialogs/pickgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPageRows = 7;

}  // namespace

frmCombo::frmCombo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCombo"));
    setWindowTitle(QStringLiteral("選取項目輔助視窗"));
    setFixedSize(twipsToPixels(4425), twipsToPixels(6000));

    m_fgCode = new FlexGrid(this);
    m_fgCode->setObjectName(QStringLiteral("fgCode"));
    m_fgCode->setSortOnTitleClick(false);
    m_fgCode->setFormatString(QStringLiteral("代碼|說明"));
    m_fgCode->horizontalHeader()->setStretchLastSection(true);

    QFont buttonFont(QStringLiteral("細明體"));
    buttonFont.setPointSizeF(14.25);
    m_cmdBottom = new QPushButton(QStringLiteral("▼"), this);
    m_cmdBottom->setObjectName(QStringLiteral("cmdBottom"));
    m_cmdBottom->setToolTip(QStringLiteral("下頁"));
    m_cmdCancel = new QPushButton(QStringLiteral("離開"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {m_cmdBottom, m_cmdCancel}) {
        b->setFont(buttonFont);
        b->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdBottom);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(m_fgCode, 1);
    layout->addLayout(buttons);

    // A click below the last row hits no cell and gives no index, so it chooses nothing.
    connect(m_fgCode, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row() + FlexGrid::FixedRows); });
    connect(m_fgCode, &FlexGrid::rowActivated, this, &frmCombo::choose);
    connect(m_cmdBottom, &QPushButton::clicked, this, &frmCombo::pageDown);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::hide);
    SetFormBottomRight(this);
}

std::optional<int> frmCombo::ShowPick(const PickRequest& request)
{
    m_chosen.reset();
    // The column count comes from the first row only; when there are no rows, the count from the
    // previous call stays.
    if (!request.rows.isEmpty())
        m_fgCode->setCols(int(request.rows.first().size()));
    pickgrid::load(*m_fgCode, request.rows);
    // Placed again on each call, so the corner is that of the screen the dialog is on now.
    SetFormBottomRight(this);
    pickgrid::applyHeadings(*m_fgCode, request.headings);
    m_fgCode->setFocus();
    exec();
    return m_chosen;
}

int frmCombo::topRow() const
{
    // rowAt(0) gives the model row at the viewport's top edge, or -1 when no row is there, as in
    // an empty grid.
    const int index = m_fgCode->rowAt(0);
    return index < 0 ? FlexGrid::FixedRows : index + FlexGrid::FixedRows;
}

void frmCombo::choose(int row)
{
    // Rejects the title row and out-of-range rows; grid row 1 becomes index 0.
    if (row < FlexGrid::FixedRows || row >= m_fgCode->Rows())
        return;
    m_chosen = row - FlexGrid::FixedRows;
    hide();
}

// The view cannot scroll past its last row: once that row is in view, the next press
// returns to the top instead of trying to move further.
void frmCombo::pageDown()
{
    const int top = topRow();
    const int rows = m_fgCode->Rows();
    // With Rows() 20 (19 data rows) and top 1: 1+7 = 8 < 20, and if row 19 is not shown the view
    // scrolls to grid row 8, which is model row 7. Once row 19 shows, the target is row 1.
    const bool more = top + kPageRows < rows && !m_fgCode->rowIsVisible(rows - 1);
    const int target = more ? top + kPageRows : FlexGrid::FixedRows;
    // In an empty grid Rows() is 1 and the target is 1, so nothing scrolls.
    if (target < rows)
        m_fgCode->scrollTo(m_fgCode->model()->index(target - FlexGrid::FixedRows, 0), QAbstractItemView::PositionAtTop);
}
