#include "dialogs/qtinteraction.h"

#include <QApplication>
#include <QMessageBox>

void QtInteraction::beep()
{
    QApplication::beep();
}

BoxAnswer QtInteraction::box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case BoxIcon::Information: qicon = QMessageBox::Information; break;
    case BoxIcon::Warning: qicon = QMessageBox::Warning; break;
    case BoxIcon::Critical: qicon = QMessageBox::Critical; break;
    case BoxIcon::Question: qicon = QMessageBox::Question; break;
    case BoxIcon::None: break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == BoxButtons::OkCancel)
        set = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == BoxButtons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    QMessageBox mb(qicon, caption, text, set, QApplication::activeWindow());
    switch (mb.exec()) {
    case QMessageBox::Cancel: return BoxAnswer::Cancel;
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: return BoxAnswer::Ok;
    }
}

bool QtInteraction::sure(const SureRequest& request)
{
    const auto buttons = request.confirmation ? BoxButtons::OkCancel : BoxButtons::Ok;
    QString text = request.text;
    if (!request.list.isEmpty())
        text += QStringLiteral("\n\n") + request.list.join(QLatin1Char('\n'));
    return box(BoxIcon::None, request.title, text, buttons) == BoxAnswer::Ok;
}

std::optional<int> QtInteraction::pick(const PickRequest&)
{
    return std::nullopt;
}

std::optional<QDate> QtInteraction::pickDate(const QDate&)
{
    return std::nullopt;
}

void QtInteraction::processEvents()
{
    QApplication::processEvents();
}

void QtInteraction::restoreCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
