#include "screen/fieldvalidation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

FieldValidation::FieldValidation(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, &FieldValidation::focusChanged);
}

FieldValidation::~FieldValidation() = default;

void FieldValidation::setCheck(QWidget* field, Check check)
{
    m_checks.insert(field, std::move(check));
    connect(field, &QObject::destroyed, this, [this, field] { m_checks.remove(field); });
}

void FieldValidation::checkBefore(QAbstractButton* button)
{
    button->installEventFilter(this);
}

void FieldValidation::exempt(QWidget* control)
{
    m_exempt.insert(control);
    connect(control, &QObject::destroyed, this, [this, control] { m_exempt.remove(control); });
}

bool FieldValidation::checkFocusedField()
{
    QWidget* field = QApplication::focusWidget();
    const auto check = m_checks.constFind(field);
    return check == m_checks.constEnd() || (*check)();
}

bool FieldValidation::causesValidation(QWidget* control) const
{
    return control && control->window() == m_window && !m_exempt.contains(control);
}

void FieldValidation::focusChanged(QWidget* old, QWidget* now)
{
    if (m_restoring || !m_checks.contains(old) || !causesValidation(now))
        return;
    if (m_checks.value(old)()) {
        emit focusPassed(now);
        return;
    }
    // The press that is giving a button the focus would click it once it is let through.
    if (auto* button = qobject_cast<QAbstractButton*>(now)) {
        m_refusedPress = button;
        QTimer::singleShot(0, this, [this] { m_refusedPress.clear(); });
    }
    m_restoring = true;
    old->setFocus(Qt::OtherFocusReason);
    m_restoring = false;
}

bool FieldValidation::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = static_cast<QAbstractButton*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The focus moved (and the field was checked) before the press reached the button.
        if (button == m_refusedPress) {
            m_refusedPress.clear();
            return true;
        }
        return false;
    case QEvent::Shortcut:
        // Alt and the letter click without moving the focus: the field is still being left.
        return button->isEnabled() && !checkFocusedField();
    default:
        return false;
    }
}
