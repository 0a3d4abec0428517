/*
 * Kills the process when QX_CRASH_AT names the point; the variable is read at the first call.
 */
#include "frame/crashpoint.h"

#include <QByteArray>
#include <csignal>

namespace crashpoint {

void reach(const char* point)
{
    static const QByteArray armed = qgetenv("QX_CRASH_AT");
    if (!armed.isEmpty() && armed == point)
        ::raise(SIGKILL);
}

}  // namespace crashpoint
