// Does what the program does with the group the set-group-id bit gave it, for tests that run it as a clerk:
//   groupprobe link FILE       reads an installation's headquarters link; prints the store it names or why not
//   groupprobe settings HOME   works in the shared installation HOME and writes a setting to the user's settings store
#include "frame/homelayout.h"
#include "frame/privilege.h"
#include "frame/settingsstore.h"
#include "frame/storelink.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    privilege::setAside();
    if (argc != 3)
        return 2;
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    QTextStream out(stdout);
    if (what == QStringLiteral("settings")) {
        adoptHomeMask(path);
        if (!privilege::resume())
            return 2;
        QString problem;
        const bool written = settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("Probe"),
                                                QStringLiteral("1"), &problem);
        out << (written ? QStringLiteral("written") : problem) << '\n';
        return written ? 0 : 1;
    }
    if (!privilege::resume())
        return 2;
    StoreLink link;
    QString error;
    const bool read = StoreLink::read(path, link, error);
    out << (read ? (link.identified() ? link.storeId : QStringLiteral("no link")) : error) << '\n';
    return read ? 0 : 1;
}
