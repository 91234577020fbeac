// CPU time over wall time of the waits of the event loop: a long pause and a settle delay of
// 4000 yields. A wait that sleeps shows a ratio near 0; one that spins shows 1.
#include "platform/qt/QtEventLoop.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Measure(const char* what, const std::function<void()>& wait)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    wait();
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%-22s wall %8.3f s  cpu %8.5f s  cpu/wall %.5f\n", what, wall, cpu, cpu / wall);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    varno::QtEventLoop loop;
    Measure("Pause(10)", [&] { loop.Pause(10.0); });
    Measure("DelayYields(4000)", [&] { loop.DelayYields(4000); });
    Measure("DelayYields(2000)", [&] { loop.DelayYields(2000); });
    return 0;
}
