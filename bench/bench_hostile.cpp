// A store's round trip to the real qxhqd while hostile clients run on loopback: 64 slow readers (greeted with the
// shared code from a legacy address, then sending requests and reading none of the replies), 64 tricklers (one byte a
// second, never a whole greeting) and 500 idle connections (connected, silent), each from an address of its own and
// each reconnecting when the service closes it. Prints the store's round trips (a new TLS connection each time, the
// greeting with the store's own secret and one "TK_DEL"):
// p50 and p99 and how many failed, beside the baseline of the same round trips with no hostile client, as ratios, and
// the service's resident memory at the start, the largest seen, and at the end. Not a test: it asserts nothing about
// time. Needs the test server (QX_TEST_PG_PORT, as scripts/pg-server.sh prints it).
//
//   bench_hostile [--seconds S] (default 60 under load)
#include "hqclient.h"
#include "hqdprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSlowReaders = 64;
constexpr int kTricklers = 64;
constexpr int kIdle = 500;

// The service's resident memory in KiB.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The hostile clients, on a thread of their own so that the store's waits do not stop them.
class Hostile : public QObject {
public:
    explicit Hostile(quint16 port)
        : m_port(port)
    {}
    void start()
    {
        m_clients.resize(kSlowReaders + kTricklers + kIdle);
        for (int i = 0; i < kSlowReaders + kTricklers + kIdle; ++i)
            open(i);
        auto* tick = new QTimer(this);
        connect(tick, &QTimer::timeout, this, [this] { everySecond(); });
        tick->start(1000);
    }

private:
    enum class Kind { SlowReader, Trickler, Idle };
    struct Client {
        Kind kind;
        QTcpSocket* socket = nullptr;
        qsizetype sent = 0;
    };
    static Kind kindOf(int i)
    {
        return i < kSlowReaders ? Kind::SlowReader : i < kSlowReaders + kTricklers ? Kind::Trickler : Kind::Idle;
    }
    // Each client its own loopback address: 127.0.(1 + i / 250).(1 + i % 250).
    void open(int i)
    {
        Client& c = m_clients[size_t(i)];
        c.kind = kindOf(i);
        c.sent = 0;
        c.socket = new QTcpSocket(this);
        c.socket->setReadBufferSize(64);
        c.socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        c.socket->bind(QHostAddress(QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250)));
        QTcpSocket* socket = c.socket;
        connect(socket, &QTcpSocket::disconnected, this, [this, i, socket] {
            m_clients[size_t(i)].socket = nullptr;
            socket->deleteLater();
            ++m_reconnects;
            QTimer::singleShot(200, this, [this, i] { open(i); });
        });
        connect(socket, &QTcpSocket::connected, this, [this, i] {
            Client& c = m_clients[size_t(i)];
            if (c.kind == Kind::SlowReader) {
                c.socket->write(framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TCPCNT"), HqdRig::kCode));
                c.socket->write(
                    framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TK_XYZ"), QString()).repeated(100000));
            }
        });
        socket->connectToHost(QHostAddress::LocalHost, m_port);
    }
    void everySecond()
    {
        const QByteArray greeting = framecodec::encodeRequest(QStringLiteral("ZHQ "), QStringLiteral("TCPCNT"), HqdRig::kCode);
        for (Client& c : m_clients)
            if (c.kind == Kind::Trickler && c.socket && c.socket->state() == QAbstractSocket::ConnectedState
                && c.sent + 1 < greeting.size())
                c.socket->write(greeting.mid(c.sent++, 1));
    }

    quint16 m_port;
    std::vector<Client> m_clients;
    int m_reconnects = 0;
};

struct RoundTrips {
    std::vector<double> ms;
    std::vector<double> handshakeMs;  // of each answered round trip: connected and encrypted
    int failed = 0;
    QMap<QString, int> failures;  // by what the store saw
    double p(double q) const { return percentile(ms, q); }
    static double percentile(const std::vector<double>& values, double q)
    {
        if (values.empty())
            return -1;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
    }
};

// A store's round trips for `seconds`: a new connection, the greeting and one request each, with its time-out.
RoundTrips storeRoundTrips(quint16 port, const QString& secret, int seconds, qint64 pid, qint64* peakKiB)
{
    RoundTrips trips;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < qint64(seconds) * 1000) {
        QElapsedTimer one;
        one.start();
        HqClient store;
        const bool encrypted = store.connectTls(port);
        const qint64 handshakeMs = one.elapsed();
        const auto greeting =
            encrypted ? store.request(QStringLiteral("TCPCNT"), QStringLiteral("S001,") + secret) : std::nullopt;
        const bool greeted = greeting && greeting->status == QStringLiteral("00");
        const auto reply = greeted ? store.request(QStringLiteral("TK_DEL"), QStringLiteral("1,S001"), 10000) : std::nullopt;
        if (reply && reply->status == QStringLiteral("00")) {
            trips.ms.push_back(double(one.nsecsElapsed()) / 1e6);
            trips.handshakeMs.push_back(double(handshakeMs));
        } else {
            ++trips.failed;
            ++trips.failures[!greeting ? QStringLiteral("no greeting reply (") + store.socket.errorString() + QLatin1Char(')')
                                 : !greeted ? QStringLiteral("greeting refused: ") + greeting->text.trimmed()
                                 : reply    ? QStringLiteral("request refused: ") + reply->text.trimmed()
                                            : QStringLiteral("no reply to the request")];
        }
        if (peakKiB)
            *peakKiB = std::max(*peakKiB, residentKiB(pid));
        QThread::msleep(50);
    }
    return trips;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QStringLiteral("--seconds"))
            seconds = args[i + 1].toInt();
    HqdRig rig;
    if (!rig.seeded) {
        std::fprintf(stderr, "the test server (QX_TEST_PG_PORT) is needed\n");
        return 2;
    }
    const TestCertificate certificate;
    HqdProcess hqd(QStringLiteral("max_clients=256"), 2, QStringLiteral("legacy_addresses=127.0.0.0/8\nsecret_refresh_secs=1"), 0,
                   &certificate);
    const QString secret = hqd.storeSecret({QStringLiteral("new"), QStringLiteral("S001")});
    if (!certificate.made || !hqd.running() || secret.isEmpty() || !hqd.waitForSecrets(0, 1)) {
        std::fprintf(stderr, "qxhqd did not start: %s\n", qPrintable(hqd.log()));
        return 2;
    }
    const RoundTrips baseline = storeRoundTrips(hqd.port(), secret, 10, hqd.pid(), nullptr);
    const qint64 startKiB = residentKiB(hqd.pid());

    QThread thread;
    auto* hostile = new Hostile(hqd.port());
    hostile->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, hostile, &QObject::deleteLater);
    thread.start();
    QMetaObject::invokeMethod(hostile, [hostile] { hostile->start(); });
    QThread::sleep(3);
    qint64 peakKiB = startKiB;
    const RoundTrips loaded = storeRoundTrips(hqd.port(), secret, seconds, hqd.pid(), &peakKiB);
    const qint64 endKiB = residentKiB(hqd.pid());
    thread.quit();
    thread.wait();

    std::printf("baseline (no hostile client, 10 s): %zu round trips, p50 %.1f ms, p99 %.1f ms, %d failed\n", baseline.ms.size(),
                baseline.p(0.5), baseline.p(0.99), baseline.failed);
    std::printf("with %d slow readers, %d tricklers and %d idle connections (%d s): %zu round trips, p50 %.1f ms "
                "(%.2fx), p99 %.1f ms (%.2fx), %d failed\n",
                kSlowReaders, kTricklers, kIdle, seconds, loaded.ms.size(), loaded.p(0.5), loaded.p(0.5) / baseline.p(0.5),
                loaded.p(0.99), loaded.p(0.99) / baseline.p(0.99), loaded.failed);
    std::printf("  of which connecting and the TLS handshake: p50 %.0f ms, p99 %.0f ms\n",
                RoundTrips::percentile(loaded.handshakeMs, 0.5), RoundTrips::percentile(loaded.handshakeMs, 0.99));
    for (auto it = loaded.failures.cbegin(); it != loaded.failures.cend(); ++it)
        std::printf("  failed %d times: %s\n", it.value(), qPrintable(it.key()));
    std::printf("service memory: %lld KiB at the start, %lld KiB at most, %lld KiB at the end\n", startKiB, peakKiB, endKiB);
    std::printf("service log: %lld bytes\n", qlonglong(hqd.log().toUtf8().size()));
    return 0;
}
