#pragma once
#include <QString>

// The rights of a user's group that each govern commands of a screen, named by the letter of
// their flag column in QX_Right (AFlag, DFlag, ...).
enum class CommandRight : char { Add = 'A', Delete = 'D', Update = 'U', Query = 'Q', Print = 'P' };
inline constexpr CommandRight kCommandRights[] = {CommandRight::Add, CommandRight::Delete, CommandRight::Update,
                                                  CommandRight::Query, CommandRight::Print};

// What start-up needs of the main screen, so the frame does not depend on widgets.
class MainScreen {
public:
    virtual ~MainScreen() = default;
    // Makes the command buttons that need `right` invisible: the user's group lacks it.
    virtual void withholdRight(CommandRight right) = 0;
    // Places the window at the bottom right of the screen and shows it.
    virtual void placeAndShow() = 0;
    // Shows the window again in front of the others, restored if it was minimised.
    virtual void bringToFront() = 0;
};
