#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QAbstractButton;
class QWidget;

// The validate events of one window's fields. A field's check runs when the focus leaves it for
// a control of the same window that causes validation (every control but those exempted); a
// check that refuses puts the focus back into the field. A button that checks the field being
// left runs that check before its action whether it is clicked or pressed with Alt and its
// letter, and a refusal skips the action. Actions started from code (button->click()) run
// without any check unless they ask for it (checkFocusedField).
//
//   FieldValidation checks(form);
//   checks.setCheck(txtTKCount, [] { return numberOk(); });
//   checks.checkBefore(cmdExec);          // click or Alt+Y: txtTKCount is checked first
//   checks.exempt(cmdCancel);             // leaving for Cancel checks nothing
class FieldValidation : public QObject {
    Q_OBJECT
public:
    // False refuses leaving the field.
    using Check = std::function<bool()>;

    explicit FieldValidation(QWidget* window);
    ~FieldValidation() override;

    void setCheck(QWidget* field, Check check);
    void checkBefore(QAbstractButton* button);
    void exempt(QWidget* control);
    // Runs the check of the window's field that has the focus, for a command key that is to act
    // as if the field were left; true when it accepts or there is none.
    bool checkFocusedField();

signals:
    // The focus went on to `next` once the check of the field left accepted. The check runs
    // after `next` received the focus, so what it wrote into `next` is in place only now.
    void focusPassed(QWidget* next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);
    bool causesValidation(QWidget* control) const;

    QWidget* m_window;
    QHash<QWidget*, Check> m_checks;
    QSet<QWidget*> m_exempt;
    // A button whose press the check refused while the press was giving it the focus: the
    // press that follows is dropped.
    QPointer<QAbstractButton> m_refusedPress;
    bool m_restoring = false;
};
