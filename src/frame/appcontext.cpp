#include "frame/appcontext.h"
#include "frame/homelayout.h"
#include "frame/msgcatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

AppContext::AppContext()
{
    const HomeLayout layout =
        resolveHomeLayout(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
    programDir = layout.programDir;
    homeDir = layout.home;
    sharedInstallation = isSharedHome(homeDir);
}

AppContext::~AppContext() = default;

namespace {

// An XDG base folder with its default below the home folder, and the suite's folder in it.
QString suiteFolder(const char* variable, const QString& fallback)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty())
        base = QDir::homePath() + fallback;
    return base + QStringLiteral("/QX");
}

}  // namespace

QString AppContext::settingsFolder()
{
    return suiteFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString AppContext::dataFolder()
{
    return suiteFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString AppContext::siblingFolder(const QString& name) const
{
    return QDir::cleanPath(homeDir + QLatin1Char('/') + name);
}

void AppContext::endProgram(int status)
{
    if (!m_endStatus)
        m_endStatus = status;
    // Outside an event loop QCoreApplication::exit() is lost to the later exec() and would make
    // the next dialog return at once; main() reads the request instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(*m_endStatus);
}
