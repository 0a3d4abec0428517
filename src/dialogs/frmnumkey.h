#pragma once
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// On-screen keypad for typing a number with the mouse or a touch screen. The window sees
// every key before its buttons: digits, "." and "-" append, Backspace removes the last
// character, the Del key clears, Enter confirms, Esc leaves. Created once, hidden after use.
class frmNumKey : public QDialog {
    Q_OBJECT
public:
    explicit frmNumKey(QWidget* parent = nullptr);

    // Shows the keypad modally with `pvDefault` in the display; the display text when the
    // user confirmed, nothing when the keypad was left.
    std::optional<QString> ShowInput(const QString& pvDefault, bool pbShowNeg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void append(const QString& text);
    void toggleSign();
    void backspace();
    void confirm();

    QLineEdit* m_txtDisp;
    QPushButton* m_cmdEnter;
    QPushButton* m_cmdNeg;
    QLabel* m_elaMsg;
    bool m_confirmed = false;
};
