#pragma once
#include "frame/interaction.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

// The program's own message and confirmation dialog: a message of several lines, an
// optional transposed record table and up to three buttons with the caller's captions.
// It is created once and only hidden after each answer; closing it with the title-bar
// close box or Esc answers as Cancel.
class frmSure : public QDialog {
    Q_OBJECT
public:
    explicit frmSure(QWidget* parent = nullptr);

    // Shows the dialog modally; true when OK or the option button closed it.
    bool ShowMsg(const SureRequest& request);
    // The option button gave the last true answer.
    bool buttonOption() const { return m_buttonOption; }

private:
    void answer(bool value, bool option);
    void fillTable(const SureRequest& request);
    void placeButtons(bool confirmation);

    QWidget* m_ela1;
    QLabel* m_elaMsg;
    QWidget* m_elaList;
    QTableWidget* m_fgList;
    QWidget* m_elaSure;
    QPushButton* m_cmdOption;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    bool m_answer = false;
    bool m_buttonOption = false;
};
