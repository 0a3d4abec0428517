#pragma once
#include <QFlags>
#include <QString>

// The modes of the maintenance screen. Each is a bit of its own, so a command can name the
// modes it is enabled in.
enum class ScreenMode {
    Init = 0x01,
    Browse = 0x02,
    AddNew = 0x04,
    Update = 0x08,
    PrintCfg = 0x10,
};
Q_DECLARE_FLAGS(ScreenModes, ScreenMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(ScreenModes)

// The mode's name ("ADDNEWMODE", ...): the key of the caption the mode label shows, taken from
// the message catalogue, and the name itself where the catalogue has no row for it.
QString modeName(ScreenMode mode);
