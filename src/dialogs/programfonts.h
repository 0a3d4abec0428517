#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

// The screens name their fonts as the stores' Windows workstations do. The Arphic families
// installed here stand in for them.
inline const QString kMingFamily = QStringLiteral("新細明體");
inline const QString kKaiFamily = QStringLiteral("標楷體");
// Neither Arphic face has the CJK extension planes (customer names with characters such as
// 𠀀); the Hanazono faces follow them in every program font, so no such character is a box.
inline const QStringList kExtensionFamilies = {QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB")};

// Maps the Windows family names onto the Arphic ones and makes 新細明體 11 pt the font of every
// window, so the dialogs read like the main screen. Safe to call more than once.
void installProgramFonts();

// A font of the given family, size in points (fractions allowed) and weight, the extension
// faces behind it.
QFont programFont(const QString& family, double points, bool bold = false);
