/*
 * Lists codes in a two-column grid inside a modal dialog and turns the grid row the user picks
 * into an index into the request's rows. ShowPick loads the grid through pickgrid and waits in
 * exec, then returns whatever choose stored. A click, the grid's Enter or double-click signal and
 * the Space filter all lead to choose, which hides the dialog and so ends exec.
 */
#include "dialogs/frmcode.h"

#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"
#include "dialogs/pickgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

frmCode::frmCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCode"));
    setWindowTitle(QStringLiteral("代碼輸入輔助視窗"));
    QFont font(QStringLiteral("新細明體"));
    font.setPointSize(12);
    setFont(font);
    setFixedSize(twipsToPixels(4275), twipsToPixels(5190));

    m_fgCode = new FlexGrid(this);
    m_fgCode->setObjectName(QStringLiteral("fgCode"));
    m_fgCode->setSortOnTitleClick(false);
    m_fgCode->setFormatString(QStringLiteral("代碼|說明"));
    m_fgCode->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fgCode);

    connect(m_fgCode, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row() + FlexGrid::FixedRows); });
    connect(m_fgCode, &FlexGrid::rowActivated, this, &frmCode::choose);
    m_fgCode->installEventFilter(this);
}

std::optional<int> frmCode::ShowPick(const PickRequest& request)
{
    // Reset first, so leaving without a choice returns nothing; with no data rows the call returns
    // before exec and the dialog never shows.
    m_chosen.reset();
    pickgrid::load(*m_fgCode, request.rows);
    if (m_fgCode->Rows() <= FlexGrid::FixedRows)
        return std::nullopt;
    pickgrid::applyHeadings(*m_fgCode, request.headings);
    m_fgCode->AutoSize(0, 1);
    m_fgCode->setFocus();
    exec();
    return m_chosen;
}

bool frmCode::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fgCode && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        choose(m_fgCode->Row());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmCode::choose(int row)
{
    // Rejects the title row, and the -1 that Row() gives when there is no current row. Grid row 1
    // becomes index 0 of request.rows.
    if (row < FlexGrid::FixedRows || row >= m_fgCode->Rows())
        return;
    m_chosen = row - FlexGrid::FixedRows;
    hide();
}
