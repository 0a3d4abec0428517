#include "frame/appcontext.h"
#include "frame/msgcatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

AppContext::AppContext()
{
    programDir = homeFolder() + QStringLiteral("/bin");
}

AppContext::~AppContext() = default;

QString AppContext::settingsFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/QX");
}

QString AppContext::homeFolder()
{
    const QString home = qEnvironmentVariable("QX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    return QDir::currentPath();
}

QString AppContext::siblingFolder(const QString& name) const
{
    return QDir::cleanPath(programDir + QStringLiteral("/../") + name);
}
