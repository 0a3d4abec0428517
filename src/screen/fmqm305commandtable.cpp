#include "screen/fmqm305.h"

#include <QPushButton>
#include <QStyle>

namespace {

constexpr ScreenModes kEveryMode =
    ScreenMode::Init | ScreenMode::Browse | ScreenMode::AddNew | ScreenMode::Update | ScreenMode::PrintCfg;
// Entering or correcting a sale, or choosing the columns of a report: confirm or cancel.
constexpr ScreenModes kConfirming = ScreenMode::AddNew | ScreenMode::Update | ScreenMode::PrintCfg;

}  // namespace

// A command of the form is added here and nowhere else: its button is made, captioned and connected
// from here, the field check before it is chosen here, the modes enable it from here, the rights
// step hides it from here, the key handler and the hold while a sale is stored find it here.
const QList<fmQM305::Command>& fmQM305::commands()
{
    using enum ScreenMode;
    using enum KeyReach;
    using enum CommandPlace;
    using enum FieldCheck;
    static const QList<Command> table = {
        {.button = &fmQM305::cmdAddnew,
         .name = "cmdAddnew",
         .caption = QStringLiteral("&A新增"),
         .place = BarTop,
         .run = &fmQM305::cmdAddnew_Click,
         .fieldCheck = Exempt,
         .right = CommandRight::Add,
         .enabledIn = Init | Browse},
        {.button = &fmQM305::cmdQuery,
         .name = "cmdQuery",
         .caption = QStringLiteral("&Q查詢"),
         .place = BarTop,
         .run = &fmQM305::cmdQuery_Click,
         .fieldCheck = Exempt,
         .right = CommandRight::Query,
         .enabledIn = Init | Browse},
        {.button = &fmQM305::cmdUpdate,
         .name = "cmdUpdate",
         .caption = QStringLiteral("&U修正"),
         .place = BarTop,
         .run = &fmQM305::cmdUpdate_Click,
         .fieldCheck = CheckBefore,
         .right = CommandRight::Update,
         .enabledIn = Browse},
        {.button = &fmQM305::cmdDelete,
         .name = "cmdDelete",
         .caption = QStringLiteral("&D刪除"),
         .place = BarTop,
         .run = &fmQM305::cmdDelete_Click,
         .fieldCheck = CheckBefore,
         .right = CommandRight::Delete,
         .enabledIn = Browse},
        {.button = &fmQM305::cmdPrint,
         .name = "cmdPrint",
         .caption = QStringLiteral("&P列印"),
         .place = BarTop,
         .run = &fmQM305::cmdPrint_Click,
         .fieldCheck = CheckBefore,
         .right = CommandRight::Print,
         .enabledIn = Browse},
        // Without the query right there is nothing to browse.
        {.button = &fmQM305::cmdBrowse,
         .name = "cmdBrowse",
         .caption = QStringLiteral("&B瀏覽"),
         .place = BarTop,
         .run = &fmQM305::cmdBrowse_Click,
         .fieldCheck = CheckBefore,
         .right = CommandRight::Query,
         .enabledIn = Browse},
        // On the list page the paging keys stay the list's.
        {.button = &fmQM305::cmdPrevious,
         .name = "cmdPrevious",
         .toolTip = QStringLiteral("上一筆 (PageUp)"),
         .icon = QStyle::SP_ArrowLeft,
         .place = BarMoves,
         .run = &fmQM305::cmdPrevious_Click,
         .fieldCheck = CheckBefore,
         .key = CommandKey{Qt::Key_PageUp, EntryPage},
         .enabledIn = Browse},
        {.button = &fmQM305::cmdNext,
         .name = "cmdNext",
         .toolTip = QStringLiteral("下一筆 (PageDown)"),
         .icon = QStyle::SP_ArrowRight,
         .place = BarMoves,
         .run = &fmQM305::cmdNext_Click,
         .fieldCheck = CheckBefore,
         .key = CommandKey{Qt::Key_PageDown, EntryPage},
         .enabledIn = Browse},
        {.button = &fmQM305::cmdFirst,
         .name = "cmdFirst",
         .toolTip = QStringLiteral("第一筆 (Home)"),
         .icon = QStyle::SP_MediaSkipBackward,
         .place = BarMoves,
         .run = &fmQM305::cmdFirst_Click,
         .fieldCheck = CheckBefore,
         .key = CommandKey{Qt::Key_Home},
         .enabledIn = Browse},
        {.button = &fmQM305::cmdLast,
         .name = "cmdLast",
         .toolTip = QStringLiteral("最後一筆 (End)"),
         .icon = QStyle::SP_MediaSkipForward,
         .place = BarMoves,
         .run = &fmQM305::cmdLast_Click,
         .fieldCheck = CheckBefore,
         .key = CommandKey{Qt::Key_End},
         .enabledIn = Browse},
        // Confirm and cancel take their key alone: a message box opened on the way leaves no window
        // active, and the key travelling on to the form would run the command a second time.
        // The confirm key checks the field being left first (handleFormKey).
        {.button = &fmQM305::cmdExec,
         .name = "cmdExec",
         .caption = QStringLiteral("&Y確認"),
         .toolTip = QStringLiteral("F2"),
         .place = BarFoot,
         .run = &fmQM305::cmdExec_Click,
         .fieldCheck = CheckBefore,
         .key = CommandKey{Qt::Key_F2, Anywhere, true},
         .enabledIn = kConfirming},
        {.button = &fmQM305::cmdCancel,
         .name = "cmdCancel",
         .caption = QStringLiteral("&X取消"),
         .toolTip = QStringLiteral("F4"),
         .place = BarFoot,
         .run = &fmQM305::cmdCancel_Click,
         .fieldCheck = Exempt,
         .key = CommandKey{Qt::Key_F4, Anywhere, true},
         .enabledIn = kConfirming},
        // Leaving is open in every mode.
        {.button = &fmQM305::cmdExit,
         .name = "cmdExit",
         .caption = QStringLiteral("&Z結束"),
         .place = StatusBar,
         .run = &fmQM305::cmdExit_Click,
         .fieldCheck = Exempt,
         .enabledIn = kEveryMode},
        // A sale being entered or corrected holds the count and amount a cancellation would change;
        // in the other modes the command asks for a row of the list itself. In the entry fields F8
        // belongs to their pickers; on the list page the dialog takes it alone: once the dialog
        // closes no window may be active, and the key travelling on to the form would open it again.
        {.button = &fmQM305::cmdCancelSales,
         .name = "cmdCancelSales",
         .caption = QStringLiteral("取消售出(F8)"),
         .place = ListPage,
         .run = &fmQM305::cmdCancelSales_Click,
         .fieldCheck = Exempt,
         .key = CommandKey{Qt::Key_F8, ListOutsideFields, true},
         .enabledIn = Init | Browse | PrintCfg},
        // The pickers look themselves whether their field may be changed.
        {.button = &fmQM305::cmdTKType,
         .name = "cmdTKType",
         .caption = QStringLiteral("..."),
         .place = BesideField,
         .run = &fmQM305::cmdTKType_Click,
         .fieldCheck = CheckBefore,
         .enabledIn = kEveryMode},
        {.button = &fmQM305::cmdStoreID,
         .name = "cmdStoreID",
         .caption = QStringLiteral("..."),
         .place = BesideField,
         .run = &fmQM305::cmdStoreID_Click,
         .fieldCheck = CheckBefore,
         .enabledIn = kEveryMode},
        {.button = &fmQM305::cmdCust,
         .name = "cmdCust",
         .caption = QStringLiteral("..."),
         .place = BesideField,
         .run = &fmQM305::cmdCust_Click,
         .fieldCheck = CheckBefore,
         .enabledIn = kEveryMode},
    };
    return table;
}

QList<QPushButton*> fmQM305::addCommandsAt(CommandPlace place, QWidget* parent)
{
    QList<QPushButton*> made;
    for (const Command& command : commands()) {
        if (command.place.value != place)
            continue;
        auto* button = new QPushButton(command.caption, parent);
        button->setObjectName(QLatin1String(command.name));
        // The commands are reached by Alt+letter and the function keys; Tab and Enter stay
        // within the entry fields.
        button->setFocusPolicy(Qt::ClickFocus);
        if (!command.toolTip.isEmpty())
            button->setToolTip(command.toolTip);
        if (command.icon) {
            button->setIcon(style()->standardIcon(*command.icon));
            button->setIconSize(QSize(22, 22));
            button->setAccessibleName(command.toolTip);
        }
        connect(button, &QPushButton::clicked, this, command.run.value);
        this->*command.button = button;
        made.append(button);
    }
    return made;
}

QList<QPushButton*> fmQM305::allCommands() const
{
    QList<QPushButton*> buttons;
    for (const Command& command : commands())
        buttons.append(this->*command.button);
    return buttons;
}

void fmQM305::enableCommands(ScreenMode mode)
{
    for (const Command& command : commands())
        (this->*command.button)->setEnabled(command.enabledIn.testFlag(mode));
}

void fmQM305::withholdRight(CommandRight right)
{
    for (const Command& command : commands()) {
        if (command.right == right)
            (this->*command.button)->setVisible(false);
    }
}
