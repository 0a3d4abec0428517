#pragma once
#include <QString>

// What start-up needs of the main screen, so the frame does not depend on widgets.
class MainScreen {
public:
    virtual ~MainScreen() = default;
    // Makes a command button invisible (rights); unknown names are ignored.
    virtual void hideCommand(const QString& name) = 0;
    // Places the window at the bottom right of the screen and shows it.
    virtual void placeAndShow() = 0;
    // Shows the window again in front of the others, restored if it was minimised.
    virtual void bringToFront() = 0;
};
