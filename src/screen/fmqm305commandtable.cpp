#include "screen/fmqm305.h"

#include <QPushButton>

namespace {

constexpr ScreenModes kEveryMode =
    ScreenMode::Init | ScreenMode::Browse | ScreenMode::AddNew | ScreenMode::Update | ScreenMode::PrintCfg;
// Entering or correcting a sale, or choosing the columns of a report: confirm or cancel.
constexpr ScreenModes kConfirming = ScreenMode::AddNew | ScreenMode::Update | ScreenMode::PrintCfg;

}  // namespace

// A command of the form is added here and nowhere else: the modes enable it from here, the
// rights step hides it from here, the key handler and the hold while a sale is stored find it here.
const QList<fmQM305::Command>& fmQM305::commands()
{
    using enum ScreenMode;
    using enum KeyReach;
    static const QList<Command> table = {
        {.button = &fmQM305::cmdAddnew, .right = CommandRight::Add, .enabledIn = Init | Browse},
        {.button = &fmQM305::cmdQuery, .right = CommandRight::Query, .enabledIn = Init | Browse},
        {.button = &fmQM305::cmdUpdate, .right = CommandRight::Update, .enabledIn = Browse},
        {.button = &fmQM305::cmdDelete, .right = CommandRight::Delete, .enabledIn = Browse},
        {.button = &fmQM305::cmdPrint, .right = CommandRight::Print, .enabledIn = Browse},
        // Without the query right there is nothing to browse.
        {.button = &fmQM305::cmdBrowse, .right = CommandRight::Query, .enabledIn = Browse},
        {.button = &fmQM305::cmdFirst, .key = CommandKey{Qt::Key_Home}, .enabledIn = Browse},
        // On the list page the paging keys stay the list's.
        {.button = &fmQM305::cmdPrevious, .key = CommandKey{Qt::Key_PageUp, EntryPage}, .enabledIn = Browse},
        {.button = &fmQM305::cmdNext, .key = CommandKey{Qt::Key_PageDown, EntryPage}, .enabledIn = Browse},
        {.button = &fmQM305::cmdLast, .key = CommandKey{Qt::Key_End}, .enabledIn = Browse},
        // Confirm and cancel take their key alone: a message box opened on the way leaves no window
        // active, and the key travelling on to the form would run the command a second time.
        // The confirm key checks the field being left first (handleFormKey).
        {.button = &fmQM305::cmdExec, .key = CommandKey{Qt::Key_F2, Anywhere, true}, .enabledIn = kConfirming},
        {.button = &fmQM305::cmdCancel, .key = CommandKey{Qt::Key_F4, Anywhere, true}, .enabledIn = kConfirming},
        // Leaving is open in every mode.
        {.button = &fmQM305::cmdExit, .enabledIn = kEveryMode},
        // A sale being entered or corrected holds the count and amount a cancellation would change;
        // in the other modes the command asks for a row of the list itself. In the entry fields F8
        // belongs to their pickers; on the list page the dialog takes it alone: once the dialog
        // closes no window may be active, and the key travelling on to the form would open it again.
        {.button = &fmQM305::cmdCancelSales,
         .key = CommandKey{Qt::Key_F8, ListOutsideFields, true},
         .enabledIn = Init | Browse | PrintCfg},
        // The pickers look themselves whether their field may be changed.
        {.button = &fmQM305::cmdTKType, .enabledIn = kEveryMode},
        {.button = &fmQM305::cmdCust, .enabledIn = kEveryMode},
        {.button = &fmQM305::cmdStoreID, .enabledIn = kEveryMode},
    };
    return table;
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
