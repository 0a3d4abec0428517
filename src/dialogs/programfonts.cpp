#include "dialogs/programfonts.h"

#include <QApplication>
#include <QFont>

void installProgramFonts()
{
    QFont::insertSubstitution(kKaiFamily, QStringLiteral("AR PL UKai TW"));
    QFont::insertSubstitution(QStringLiteral("細明體"), QStringLiteral("AR PL UMing TW"));
    QFont::insertSubstitution(kMingFamily, QStringLiteral("AR PL UMing TW"));
    QApplication::setFont(QFont(kMingFamily, 11));
}
