#include "dialogs/qtinteraction.h"

#include "dialogs/buttonkeys.h"
#include "dialogs/frmcode.h"
#include "dialogs/frmcombo.h"
#include "dialogs/frmfgdate.h"
#include "dialogs/frmnumkey.h"
#include "dialogs/frmsure.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {

template <class Dialog> Dialog& loaded(std::unique_ptr<Dialog>& dialog)
{
    if (!dialog)
        dialog = std::make_unique<Dialog>();
    return *dialog;
}

// Each answer and the message-box button that gives it.
const std::pair<BoxAnswer, QMessageBox::StandardButton> kBoxButtons[] = {{BoxAnswer::Ok, QMessageBox::Ok},
                                                                         {BoxAnswer::Cancel, QMessageBox::Cancel},
                                                                         {BoxAnswer::Yes, QMessageBox::Yes},
                                                                         {BoxAnswer::No, QMessageBox::No}};

QMessageBox::StandardButton standardButton(BoxAnswer answer)
{
    for (const auto& [a, button] : kBoxButtons)
        if (a == answer)
            return button;
    return QMessageBox::Ok;
}

// A box closed by no button of its own counts as OK.
BoxAnswer answerOf(int button)
{
    for (const auto& [answer, b] : kBoxButtons)
        if (b == button)
            return answer;
    return BoxAnswer::Ok;
}

}  // namespace

QtInteraction::QtInteraction()
{
    installButtonKeys();
}

QtInteraction::~QtInteraction() = default;

void QtInteraction::beep()
{
    QApplication::beep();
}

BoxAnswer QtInteraction::box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                             std::optional<BoxAnswer> defaultButton)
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
    if (defaultButton)
        mb.setDefaultButton(standardButton(*defaultButton));
    return answerOf(mb.exec());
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
