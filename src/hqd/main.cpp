// qxhqd: the headquarters command service. Reads its settings, listens for the stores, and ends
// in order on SIGTERM or SIGINT.
#include "hqd/hqdconfig.h"
#include "hqd/hqdserver.h"
#include "hqd/servicelog.h"
#include "hqd/storesecretcommand.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected socket pair made in main: onSignal writes to [1] and a QSocketNotifier reads [0].
// Both stay -1 until socketpair succeeds, and the handlers are installed only after that.
int gSignalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

int usage()
{
    std::fputs("usage: qxhqd --config FILE [store-secret new STORE | store-secret revoke STORE | store-secret list]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // "qxhqd --config f store-secret list" has five arguments, so command is true and args.mid(4)
    // passes ["list"]. Any other argument count above 3 gets usage. The || stops before args[1]
    // when fewer than 3 arguments were given.
    const bool command = args.size() > 3 && args[3] == QStringLiteral("store-secret");
    if ((args.size() != 3 && !command) || args[1] != QStringLiteral("--config"))
        return usage();

    HqdConfig config;
    QString error;
    if (!loadHqdConfig(args[2], config, error)) {
        servicelog::write(servicelog::Level::Error, QStringLiteral("not started: ") + error);
        return 1;
    }
    // The configuration is loaded first so that the store-secret command uses the service's
    // database settings. The command returns before any socket or signal handler is set up.
    if (command)
        return runStoreSecretCommand(config, args.mid(4));
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
        servicelog::write(servicelog::Level::Error, QStringLiteral("not started: no signal channel"));
        return 1;
    }
    HqdServer server(config);
    if (!server.listen(error)) {
        servicelog::write(servicelog::Level::Error, QStringLiteral("not started: ") + error);
        return 1;
    }
    // A signal only asks the server to shut down. The process exits with 0 when the server emits
    // stopped, not when the signal arrives.
    QSocketNotifier signals_(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signals_, &QSocketNotifier::activated, &server, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(gSignalPipe[0], &byte, 1);
        server.shutdown();
    });
    QObject::connect(&server, &HqdServer::stopped, &app, [] { QCoreApplication::exit(0); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // When a client closes its end, writing to that socket returns an error instead of killing the
    // process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    servicelog::write(servicelog::Level::Info,
                      QStringLiteral("listening on %1 port %2, %3 database connections, %4 store secrets%5%6")
                          .arg(config.address.toString())
                          .arg(server.port())
                          .arg(config.connections)
                          .arg(server.identities().size())
                          .arg(config.tlsConfigured ? QStringLiteral(", TLS") : QStringLiteral(", no TLS"))
                          .arg(config.select.readerConfigured ? QStringLiteral(", read-only SELECT allowed") : QString()));
    // Stores not yet changed over are the exception the log names at every start.
    if (!config.access.legacy.isEmpty()) {
        QStringList legacy;
        for (const auto& subnet : std::as_const(config.access.legacy.subnets))
            legacy << subnet.first.toString() + QLatin1Char('/') + QString::number(subnet.second);
        servicelog::write(servicelog::Level::Warning,
                          QStringLiteral("plain TCP and the shared access code allowed from ")
                              + legacy.join(QStringLiteral(", ")));
    }
    return app.exec();
}
