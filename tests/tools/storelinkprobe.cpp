// Reads an installation's headquarters link as the program does, with the group the set-group-id bit gave it, and
// prints the store it names or why it could not: for tests that run it as a clerk.
#include "frame/privilege.h"
#include "frame/storelink.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    privilege::setAside();
    if (argc != 2 || !privilege::resume())
        return 2;
    StoreLink link;
    QString error;
    const bool read = StoreLink::read(QString::fromLocal8Bit(argv[1]), link, error);
    QTextStream(stdout) << (read ? (link.identified() ? link.storeId : QStringLiteral("no link")) : error) << '\n';
    return read ? 0 : 1;
}
