#include "dialogs/buttonkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// Sees every key event as it travels from the focused widget up to its window. A key the
// focused button let pass reaches the button's parents: that is where it is taken.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        auto* target = qobject_cast<QWidget*>(watched);
        if (!button || !target || target == button || !target->isAncestorOf(button) || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

}  // namespace

void installButtonKeys()
{
    static QPointer<QObject> installed;
    auto* app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new EnterPressesButton(app);
    app->installEventFilter(installed);
}
