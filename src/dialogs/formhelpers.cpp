/*
 * Gives every form the same handling of its input controls: focus moves on Enter and the arrow
 * keys, the whole text gets selected, and the form's controls are cleared, locked and unlocked; it
 * also places windows on screen. ClearForm, LockForm and UnlockForm gather controls through
 * controlsOf. They pick each control by objectName prefix and widget type and pass it to the
 * per-control helpers. Locking and unlocking both end in setFieldEditable, which sets the
 * read-only state and the colour together.
 */
#include "dialogs/formhelpers.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

namespace {

// focusNextPrevChild is protected; naming it through a derived class yields a pointer to
// QWidget's virtual member, so the call below dispatches to the window's own override.
struct FocusAccess : QWidget {
    using QWidget::focusNextPrevChild;
};

bool hasPrefix(const QWidget* w, const char* prefix)
{
    // startsWith is case-sensitive here, so a name starting "Txt" does not count as "txt".
    return w->objectName().startsWith(QLatin1String(prefix));
}

bool isTextBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

void paint(QWidget* w, const QColor& colour)
{
    // Base is set in every colour group, so the colour still shows while the widget is disabled or
    // inactive; a locked combo box stays grey.
    QPalette pal = w->palette();
    pal.setColor(QPalette::All, QPalette::Base, colour);
    w->setPalette(pal);
}

void setReadOnly(QWidget* w, bool readOnly)
{
    // Widgets of any other type are left as they are; combo boxes get their state through
    // setFieldEditable instead.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(readOnly);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setReadOnly(readOnly);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setReadOnly(readOnly);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->setReadOnly(readOnly);
}

void clearText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->clear();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->clear();
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A non-editable combo has no text to empty; index -1 leaves it showing no item.
        if (c->isEditable())
            c->setEditText(QString());
        else
            c->setCurrentIndex(-1);
    }
}

// The form's own controls in creation order, which is the design's control order. The controls
// of a dialog the form owns belong to that dialog's window and keep their state.
QList<QWidget*> controlsOf(QWidget* form)
{
    QList<QWidget*> own;
    if (!form)
        return own;
    // findChildren searches all descendants. A child whose window() differs sits in a separate
    // top-level window, such as an owned dialog, and is skipped.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->window() == form->window())
            own << w;
    return own;
}

QRect screenOf(const QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // Falls back to the primary screen while the form is on no screen yet; with no screen at all
    // the rectangle is empty.
    return screen ? screen->geometry() : QRect();
}

}  // namespace

bool SendKeyTab(QWidget* field, int key)
{
    if (!field)
        return false;
    // Only these four keys are recognised; the default branch returns false, so the caller's key
    // handler lets every other key through.
    bool next = true;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        break;
    case Qt::Key_Up:
        next = false;
        break;
    default:
        return false;
    }
    QWidget* window = field->window();
    (window->*(&FocusAccess::focusNextPrevChild))(next);
    return true;
}

void SelAllText(QWidget* control)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(control))
        s->selectAll();
}

void ClearForm(QWidget* form)
{
    for (QWidget* w : controlsOf(form)) {
        if (hasPrefix(w, "txt") || hasPrefix(w, "cbo"))
            clearText(w);
    }
}

void setFieldEditable(QWidget* control, bool editable)
{
    if (!control)
        return;
    // QComboBox has no read-only mode, so a combo is disabled instead and only its colour marks
    // it.
    if (qobject_cast<QComboBox*>(control))
        control->setEnabled(editable);
    else
        setReadOnly(control, !editable);
    paint(control, editable ? kEditableColour : kReadOnlyColour);
}

void LockForm(QWidget* form)
{
    for (QWidget* w : controlsOf(form)) {
        if (hasPrefix(w, "txt") && isTextBox(w))
            setFieldEditable(w, false);
        else if (hasPrefix(w, "cbo") && qobject_cast<QComboBox*>(w))
            setFieldEditable(w, false);
        else if (hasPrefix(w, "opt") || hasPrefix(w, "chk"))
            w->setEnabled(false);
    }
}

void UnlockForm(QWidget* form)
{
    for (QWidget* w : controlsOf(form)) {
        // The line edit inside a combo or spin box belongs to that box.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        // Unlike LockForm, this goes by widget type rather than name prefix. Check boxes stay as
        // LockForm left them. A box with Qt::StrongFocus contains Qt::TabFocus and becomes
        // editable; one with Qt::ClickFocus does not and stays read-only and grey.
        if (qobject_cast<QComboBox*>(w))
            setFieldEditable(w, true);
        else if (isTextBox(w))
            setFieldEditable(w, (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus);
        else if (qobject_cast<QRadioButton*>(w))
            w->setEnabled(true);
    }
}

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    const QRect screen = screenOf(form);
    const QSize size = form->frameGeometry().size();
    // 375 twips is 25 pixels. On a 1920x1080 screen a 300x400 frame goes to x = (1920-300)/2 = 810
    // and y = (1080-400-25)/2 = 327.
    form->move(screen.x() + (screen.width() - size.width()) / 2,
               screen.y() + (screen.height() - size.height() - twipsToPixels(375)) / 2);
}

void SetFormBottomRight(QWidget* form)
{
    if (!form)
        return;
    const QRect screen = screenOf(form);
    const QSize size = form->frameGeometry().size();
    // With the same numbers the frame goes to x = 1920-300 = 1620 and y = 1080-400-25 = 655.
    form->move(screen.x() + screen.width() - size.width(), screen.y() + screen.height() - size.height() - twipsToPixels(375));
}
