#pragma once
#include "frame/interaction.h"

#include <QDialog>
#include <optional>

class FlexGrid;
class QPushButton;

// The list picker at the bottom right corner of the screen. A click on a data row (or
// Enter) chooses it; "離開" or Esc leaves; the page button scrolls down seven rows at a time
// and back to the top once the last row is in view. Created once and only hidden afterwards.
class frmCombo : public QDialog {
    Q_OBJECT
public:
    explicit frmCombo(QWidget* parent = nullptr);

    // Lists `request.rows` with as many columns as the rows have cells and waits; the index
    // of the chosen row, nothing when the picker was left.
    std::optional<int> ShowPick(const PickRequest& request);

    FlexGrid* grid() const { return m_fgCode; }
    // Data row at the top of the visible part of the grid (1 = first).
    int topRow() const;

private:
    void choose(int row);
    void pageDown();

    FlexGrid* m_fgCode;
    QPushButton* m_cmdBottom;
    QPushButton* m_cmdCancel;
    std::optional<int> m_chosen;
};
