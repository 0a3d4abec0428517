/*
 * Gives each screen mode its uppercase catalogue key; a value that is none of the five enumerators
 * is treated as unreachable.
 */
#include "screen/screenmode.h"

QString modeName(ScreenMode mode)
{
    switch (mode) {
    case ScreenMode::Init:
        return QStringLiteral("INITMODE");
    case ScreenMode::Browse:
        return QStringLiteral("BROWSEMODE");
    case ScreenMode::AddNew:
        return QStringLiteral("ADDNEWMODE");
    case ScreenMode::Update:
        return QStringLiteral("UPDATEMODE");
    case ScreenMode::PrintCfg:
        return QStringLiteral("PRINTCFGMODE");
    }
    Q_UNREACHABLE();
}
