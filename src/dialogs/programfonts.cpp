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
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
