#include "screen/fmqm305.h"
#include "app/appcontext.h"

#include <QGuiApplication>
#include <QScreen>

fmQM305::fmQM305(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("票券建檔維護作業"));
    setObjectName(QStringLiteral("fmQM305"));
    resize(1000, 680);
}

void fmQM305::hideCommand(const QString& name)
{
    if (QWidget* w = findChild<QWidget*>(name))
        w->setVisible(false);
}

void fmQM305::placeAndShow()
{
    // Bottom right of the screen, clear of a 375-twip (25 px) task bar.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() - frameGeometry().width(), qMax(0, area.height() - frameGeometry().height() - 25));
    }
    show();
}
