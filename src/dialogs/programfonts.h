#pragma once
#include <QFont>
#include <QString>

// The screens name their fonts as the stores' Windows workstations do. The Arphic families
// installed here stand in for them.
inline const QString kMingFamily = QStringLiteral("新細明體");
inline const QString kKaiFamily = QStringLiteral("標楷體");

// Maps the Windows family names onto the Arphic ones and makes 新細明體 11 pt the font of every
// window, so the dialogs read like the main screen. Safe to call more than once.
void installProgramFonts();

// A font of the given family, size in points (fractions allowed) and weight.
QFont programFont(const QString& family, double points, bool bold = false);
