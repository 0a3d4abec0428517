#include "dialogs/qtinteraction.h"

#include "dialogs/frmcode.h"
#include "dialogs/frmcombo.h"
#include "dialogs/frmfgdate.h"
#include "dialogs/frmnumkey.h"
#include "dialogs/frmsure.h"

#include <QApplication>
#include <QMessageBox>

namespace {

template <class Dialog> Dialog& loaded(std::unique_ptr<Dialog>& dialog)
{
    if (!dialog)
        dialog = std::make_unique<Dialog>();
    return *dialog;
}

}  // namespace

QtInteraction::QtInteraction() = default;
QtInteraction::~QtInteraction() = default;

void QtInteraction::beep()
{
    QApplication::beep();
}

BoxAnswer QtInteraction::box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case BoxIcon::Information:
        qicon = QMessageBox::Information;
        break;
    case BoxIcon::Warning:
        qicon = QMessageBox::Warning;
        break;
    case BoxIcon::Critical:
        qicon = QMessageBox::Critical;
        break;
    case BoxIcon::Question:
        qicon = QMessageBox::Question;
        break;
    case BoxIcon::None:
        break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == BoxButtons::OkCancel)
        set = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == BoxButtons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    QMessageBox mb(qicon, caption, text, set, QApplication::activeWindow());
    switch (mb.exec()) {
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    default:
        return BoxAnswer::Ok;
    }
}

bool QtInteraction::sure(const SureRequest& request)
{
    return loaded(m_sure).ShowMsg(request);
}

std::optional<int> QtInteraction::pick(const PickRequest& request)
{
    if (request.kind == PickKind::Combo)
        return loaded(m_combo).ShowPick(request);
    return loaded(m_code).ShowPick(request);
}

std::optional<QDate> QtInteraction::pickDate(const QDate& start)
{
    return loaded(m_date).PickDate(start);
}

std::optional<QString> QtInteraction::numKey(const QString& start, bool showNeg)
{
    return loaded(m_numKey).ShowInput(start, showNeg);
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
