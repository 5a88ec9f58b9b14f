// The network printer sweep: 254 TCP probes over loopback (127.0.0.1 to 127.0.0.254), every
// one of which has to wait out its time-out, timed against that time-out. Each host is a
// listener whose accept queue is already full, so the kernel drops the probe's SYN and the
// connect neither succeeds nor fails: the worst case of a network where nobody answers.
// The probes all run at once, so the sweep should take about one time-out, not 254.
#include "bench_main.h"
#include "services/printing/printer_discovery.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// 254 listeners on 127.0.0.x, one port, each with a full accept queue.
class BlackHoles {
public:
    bool open()
    {
        for (int host = PrinterDiscovery::firstHost; host <= PrinterDiscovery::lastHost; ++host) {
            const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
            if (listener < 0)
                return false;
            m_fds.push_back(listener);
            sockaddr_in address = at(host, m_port);
            if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || ::listen(listener, 0) != 0)
                return false;
            if (m_port == 0) {
                socklen_t length = sizeof address;
                ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
                m_port = ntohs(address.sin_port);
            }
            // One connection fills a queue of length 0; the second only makes sure.
            for (int i = 0; i < 2; ++i) {
                const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
                if (filler < 0)
                    return false;
                m_fds.push_back(filler);
                ::fcntl(filler, F_SETFL, O_NONBLOCK);
                sockaddr_in target = at(host, m_port);
                ::connect(filler, reinterpret_cast<sockaddr *>(&target), sizeof target);
            }
        }
        // Let the handshakes that can complete do so.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
    }
    ~BlackHoles()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    quint16 port() const { return m_port; }

private:
    static sockaddr_in at(int host, quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl((127u << 24) | quint32(host));
        return address;
    }

    std::vector<int> m_fds;
    quint16 m_port = 0;
};

void BM_SweepOfSilentHosts(benchmark::State &state)
{
    const std::chrono::milliseconds limit(state.range(0));
    BlackHoles holes;
    if (!holes.open()) {
        state.SkipWithError("cannot open the loopback listeners");
        return;
    }
    TcpPortProber prober;
    double ratios = 0;
    int hits = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::function<void(QString)> onHit = [&hits](QString) { ++hits; };
        QCoro::waitFor(PrinterDiscovery::sweep(prober, QStringLiteral("127.0.0"), holes.port(), limit, onHit));
        const double wall = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(wall / 1e3);
        ratios += wall / double(limit.count());
    }
    state.counters["ratio"] = ratios / double(state.iterations());
    state.counters["hits"] = hits;
}
BENCHMARK(BM_SweepOfSilentHosts)->Arg(300)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // 254 listeners, 508 queue fillers and 254 probes: more than a default limit of 1024.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 4096) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
