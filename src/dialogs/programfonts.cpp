#include "dialogs/programfonts.h"

#include <QApplication>

void installProgramFonts()
{
    QFont::insertSubstitution(kKaiFamily, QStringLiteral("AR PL UKai TW"));
    QFont::insertSubstitution(QStringLiteral("細明體"), QStringLiteral("AR PL UMing TW"));
    QFont::insertSubstitution(kMingFamily, QStringLiteral("AR PL UMing TW"));
    QApplication::setFont(programFont(kMingFamily, 11));
}

QFont programFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    // A list of families takes no substitution for its first name: the Arphic stand-in is named.
    font.setFamilies(QStringList{family} + QFont::substitutes(family) + kExtensionFamilies);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
