#include "screen/fmqm305.h"
#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"
#include "screen/fieldvalidation.h"
#include "screen/fmqm305guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

bool fmQM305::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::MouseButtonPress
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // While a sale is stored and announced the form starts nothing else.
    if (m_busy && (type == QEvent::KeyPress || type == QEvent::MouseButtonDblClick))
        return true;
    auto* field = qobject_cast<QLineEdit*>(widget);
    const bool ourField = field && field->objectName().startsWith(QLatin1String("txt"));

    if (type == QEvent::FocusIn) {
        if (ourField) {
            SelAllText(field);
            // A click places the caret after the focus arrived; mark the whole text again once it has.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, field, [field] { SelAllText(field); });
        }
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            captionClicked(label);
        return false;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (field == txtTKDateS)
            txtTKDateS_DblClick();
        else if (field == txtTKValidDate)
            txtTKValidDate_DblClick();
        return false;
    }

    // A key a control ignores travels on to its parents; only its first delivery counts.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != this)
        return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    bool consumed = false;
    runGuarded(m_ctx, QStringLiteral("Form_KeyDown"), [&] { consumed = handleFormKey(key, keyEvent->modifiers(), ourField); });
    if (consumed)
        return true;
    if (ourField)
        runGuarded(m_ctx, field->objectName() + QStringLiteral("_KeyDown"), [&] { consumed = handleFieldKey(field, key); });
    else if (widget == fgList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        cmdBrowse_Click();
        consumed = true;
    }
    return consumed;
}

bool fmQM305::handleFormKey(int key, Qt::KeyboardModifiers modifiers, bool inField)
{
    if (gbChoosePrintField && printChoiceKey(key, modifiers))
        return true;
    const QList<Command>& table = commands();
    const auto command = std::find_if(table.begin(), table.end(), [key](const Command& c) { return c.key && c.key->key == key; });
    if (command == table.end() || !keyReaches(command->key->reach, inField))
        return false;
    QPushButton* button = this->*command->button;
    // The confirm leaves the field being typed in as Alt+Y does: its check runs first (the last
    // number fills the validity date).
    if (button == cmdExec && cmdExec->isEnabled() && !m_validation->checkFocusedField())
        return true;
    // click() runs the command's action without taking the focus from the field being typed
    // in; it does nothing for a disabled command and still works for one the rights hid.
    button->click();
    return command->key->alone;
}

bool fmQM305::keyReaches(KeyReach reach, bool inField) const
{
    switch (reach) {
    case KeyReach::Anywhere:
        return true;
    case KeyReach::EntryPage:
        return entryPageInFront();
    case KeyReach::ListOutsideFields:
        return !entryPageInFront() && !inField;
    }
    Q_UNREACHABLE();
}

bool fmQM305::handleFieldKey(QLineEdit* field, int key)
{
    // F8 opens the field's picker or calendar, also where its button is hidden.
    if (key == Qt::Key_F8)
        return openFieldHelper(field);
    // Enter only moves on: its character never reaches the box.
    const bool moved = SendKeyTab(field, key);
    return moved && (key == Qt::Key_Return || key == Qt::Key_Enter);
}
