#pragma once
#include "frame/interaction.h"

#include <QDialog>
#include <optional>

class FlexGrid;

// The code picker: a list of codes and their descriptions. A click on a data row, Enter or
// Space chooses the current row; Esc leaves. Created once and only hidden afterwards, so
// headings given once stay for later calls that give none.
class frmCode : public QDialog {
    Q_OBJECT
public:
    explicit frmCode(QWidget* parent = nullptr);

    // Lists `request.rows` (their first two cells) and waits for a choice; the index of the
    // chosen row, nothing when the picker was left. Without rows it is not shown.
    std::optional<int> ShowPick(const PickRequest& request);

    FlexGrid* grid() const { return m_fgCode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int row);

    FlexGrid* m_fgCode;
    std::optional<int> m_chosen;
};
