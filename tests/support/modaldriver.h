#pragma once
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

struct ModalRun {
    bool acted = false;  // the dialog came up and the action ran
    bool stuck = false;  // the action left it open and the watchdog closed it
};

// Runs `action` on the next modal dialog once it is on screen, from inside its event loop.
// When the action leaves the dialog open it is closed after three seconds, so that a broken
// test fails instead of hanging.
inline std::shared_ptr<ModalRun> driveModal(std::function<void(QWidget*)> action)
{
    auto run = std::make_shared<ModalRun>();
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (++*tries > 300)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        run->acted = true;
        action(modal);
        if (!modal->isVisible())
            return;
        // Watch this showing only: a later showing of the same dialog is another run.
        auto* watchdog = new QTimer(modal);
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, modal, [run, modal] {
            run->stuck = true;
            modal->hide();
        });
        struct HideWatch : QObject {
            QTimer* dog;
            explicit HideWatch(QTimer* d)
                : QObject(d)
                , dog(d)
            {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Hide)
                    dog->deleteLater();
                return false;
            }
        };
        modal->installEventFilter(new HideWatch(watchdog));
        watchdog->start(3000);
    });
    timer->start();
    return run;
}
