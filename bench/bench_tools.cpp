// The tools of the real main window against the test peer on an X server (run_tools_bench.sh
// starts an Xvfb with openbox for it):
//  1. a Floor Builder run of SIZE by SIZE cells: wall time, key strings sent, key presses sent
//     and received (nothing lost, in order), CPU time of this process over wall time, and the
//     wall time a 100 by 100 floor would take at the same rate;
//  2. the delay from a Stop click to the last key string sent and to the end of the run, at
//     several points of a Floor Builder run and of a script run.
// Usage: bench_tools [SIZE [OBJECT_SIZE]]   (defaults 25 and 20)

#include "browser_link/BrowserLink.h"
#include "DesktopFixture.h"
#include "PeerWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace varno;
using namespace varno::e2e;

namespace {

using Steady = std::chrono::steady_clock;

const QString kTitle = QStringLiteral("Active Worlds - Bench at 32034N 32485E facing N");
constexpr int kRunTimeoutMs = 2 * 60 * 60 * 1000;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(Steady::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double Ms(Steady::duration duration)
{
    return Seconds(duration) * 1000.0;
}

/// The presses a whole floor gives, in order: serpentine rows, an advance after each, one Delete.
QStringList FloorKeys(int depth, int width, int objectSize)
{
    QStringList keys;
    const QStringList copy{QStringLiteral("Insert"), QStringLiteral("Down")};
    for (int row = 0; row < depth; ++row) {
        const QString arrow = row % 2 == 0 ? QStringLiteral("Right") : QStringLiteral("Left");
        for (int column = 1; column < width; ++column)
            keys << copy << Repeat(arrow, objectSize);
        keys << copy << Repeat(QStringLiteral("Down"), objectSize);
    }
    keys << QStringLiteral("Delete");
    return keys;
}

QByteArray ScriptSettings(const QList<QByteArray>& lines)
{
    QByteArray text = "[BOTScript]\nNumberOfLines=" + QByteArray::number(lines.size()) + '\n';
    for (qsizetype n = 1; n <= lines.size(); ++n)
        text += "BSLine " + QByteArray::number(n) + '=' + lines[n - 1] + '\n';
    return SettingsWith(text);
}

class Bench {
public:
    Bench() : browser_({kTitle}) {}

    bool Start()
    {
        if (!browser_.IsReady()) {
            std::fprintf(stderr, "bench_tools: the test peer did not start\n");
            return false;
        }
        // A floor that takes over a minute would ask first; the benchmark lays it unasked.
        if (!desktop_.Start(SettingsWith("[Keys]\nConfirmLongerThanS=0\n"))) {
            std::fprintf(stderr, "bench_tools: the main window did not start\n");
            return false;
        }
        return true;
    }

    void OpenFloorBuilder(int depth, int width, int objectSize)
    {
        desktop_.Click(QStringLiteral("FlButton"));
        desktop_.WaitForClicks();
        desktop_.SetText(QStringLiteral("FBDepth"), QString::number(depth));
        desktop_.SetText(QStringLiteral("FBWidth"), QString::number(width));
        desktop_.SetText(QStringLiteral("FBOBSize"), QString::number(objectSize));
    }

    /// A whole floor; gives its wall time.
    double Floor(int size, int objectSize)
    {
        OpenFloorBuilder(size, size, objectSize);
        browser_.ClearLog();
        desktop_.ClearRecords();
        const double cpuBefore = CpuSeconds();
        desktop_.Click(QStringLiteral("Command7"));
        desktop_.WaitForClicks(kRunTimeoutMs);
        const double cpu = CpuSeconds() - cpuBefore;
        const double wall = Seconds(desktop_.LastReturnTime() - desktop_.LastClickTime());

        const QStringList expected = FloorKeys(size, size, objectSize);
        const QStringList received = browser_.WaitForKeys(static_cast<int>(expected.size()));
        std::printf("Floor Builder, %d by %d, object size %d\n", size, size, objectSize);
        std::printf("  wall time                 %9.2f s  (Start click to the end of the run)\n", wall);
        std::printf("  key strings sent          %9d\n", desktop_.Keys().sends);
        std::printf("  key presses sent          %9lld  (%.0f a second)\n",
                    static_cast<long long>(expected.size()), static_cast<double>(expected.size()) / wall);
        std::printf("  key presses received      %9lld  (%lld lost, %s)\n",
                    static_cast<long long>(received.size()),
                    static_cast<long long>(expected.size() - received.size()),
                    received == expected ? "all in order" : "NOT the expected sequence");
        std::printf("  CPU time / wall time      %9.3f  (%.2f s of CPU in this process)\n", cpu / wall, cpu);
        std::printf("  status afterwards         %s\n", qPrintable(desktop_.TextOf(QStringLiteral("Status1"))));
        return wall;
    }

    /// A floor stopped by a click that comes in `afterMs` after Start, as the user's would: it is
    /// handled at the run's next yield.
    void StoppedFloor(const char* point, int size, int objectSize, int afterMs)
    {
        OpenFloorBuilder(size, size, objectSize);
        browser_.ClearLog();
        desktop_.ClearRecords();
        Steady::time_point handled{};
        int sendsBeforeStop = 0;
        qsizetype keysBeforeStop = 0;
        QTimer::singleShot(afterMs, Qt::PreciseTimer, &desktop_.Window(), [&] {
            sendsBeforeStop = desktop_.Keys().sends;
            keysBeforeStop = browser_.Keys().size();
            desktop_.ClickAsUser(QStringLiteral("Command7"));
            handled = desktop_.LastClickTime();
        });
        const Steady::time_point started = Steady::now();
        desktop_.Click(QStringLiteral("Command7"));
        desktop_.WaitForClicks(kRunTimeoutMs);
        const Steady::time_point ended = desktop_.LastReturnTime();
        QTest::qWait(100);
        const auto due = started + std::chrono::milliseconds(afterMs);
        std::printf("  %-6s click at %5.2f s, seen %5.1f ms later; from it to the last key string %6.1f ms,"
                    " to the end of the run %6.1f ms; key strings after it %d, keys into the browser after it %lld;"
                    " status %s\n",
                    point, Seconds(due - started), Ms(handled - due), Ms(desktop_.Keys().lastSent - handled),
                    Ms(ended - handled), desktop_.Keys().sends - sendsBeforeStop,
                    static_cast<long long>(browser_.Keys().size() - keysBeforeStop),
                    qPrintable(desktop_.TextOf(QStringLiteral("Status1"))));
    }

    /// A script stopped once line `row` (0-based) has become the running line.
    void StoppedScript(const char* point, const QList<QByteArray>& lines, int row)
    {
        desktop_.WriteSettings(ScriptSettings(lines));
        desktop_.Click(QStringLiteral("Command22"));
        desktop_.WaitForClicks();
        desktop_.Click(QStringLiteral("Command20"));
        desktop_.WaitForClicks();
        browser_.ClearLog();
        desktop_.ClearRecords();
        auto* list = desktop_.Find<QListWidget>(QStringLiteral("ScriptList"));
        int sendsBeforeStop = -1;
        qsizetype keysBeforeStop = 0;
        desktop_.ClickWhen(
            [&] {
                if (list->currentRow() != row)
                    return false;
                sendsBeforeStop = desktop_.Keys().sends;
                keysBeforeStop = browser_.Keys().size();
                return true;
            },
            QStringLiteral("Command19"));
        desktop_.Click(QStringLiteral("Command19"));
        desktop_.WaitForClicks(kRunTimeoutMs);
        const Steady::time_point handled = desktop_.LastClickTime();
        const Steady::time_point ended = desktop_.LastReturnTime();
        QTest::qWait(100);
        const int sendsAfter = desktop_.Keys().sends - sendsBeforeStop;
        const QByteArray toLastKey =
            sendsAfter > 0 ? QByteArray::number(Ms(desktop_.Keys().lastSent - handled), 'f', 1) + " ms" : "none";
        std::printf("  %-24s to the last key string %9s, to the end of the run %7.1f ms;"
                    " key strings after it %d, keys into the browser after it %lld\n",
                    point, toLastKey.constData(), Ms(ended - handled), sendsAfter,
                    static_cast<long long>(browser_.Keys().size() - keysBeforeStop));
    }

private:
    PeerWindow browser_;
    DesktopFixture desktop_;
};

int Argument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::atoi(argv[index]) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int size = Argument(argc, argv, 1, 25);
    const int objectSize = Argument(argc, argv, 2, 20);
    if (size < 1 || size > 100 || objectSize < 1 || objectSize > 50) {
        std::fprintf(stderr, "usage: bench_tools [SIZE 1-100 [OBJECT_SIZE 1-50]]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_tools: needs an X server (bench/run_tools_bench.sh starts one)\n");
        return 2;
    }
    Bench bench;
    if (!bench.Start())
        return 1;

    const double wall = bench.Floor(size, objectSize);
    // Each cell costs the same keys and key strings, so the wall time grows with the cells; the
    // settle after the activation (about 0.5 s) is the only fixed part.
    const double perCell = (wall - 0.5) / (size * size);
    if (size < 100) {
        std::printf("  100 by 100, extrapolated  %9.0f s  (%.1f min; %.1f ms a cell, measured at %d by %d, not run)\n\n",
                    perCell * 10000 + 0.5, (perCell * 10000 + 0.5) / 60, perCell * 1000, size, size);
    } else {
        std::printf("  a cell                    %9.1f ms\n\n", perCell * 1000);
    }

    const int stopSize = 8;
    const int stopObject = 10;
    std::printf("Stop click during a Floor Builder run, %d by %d, object size %d\n", stopSize, stopSize, stopObject);
    const double whole = bench.Floor(stopSize, stopObject);
    for (const auto& [point, share] : {std::pair{"early", 0.15}, std::pair{"middle", 0.5}, std::pair{"late", 0.85}})
        bench.StoppedFloor(point, stopSize, stopObject, static_cast<int>(whole * share * 1000));

    std::printf("\nStop click during a script run\n");
    // The first line is selected before the run too, so no stop point lies on it.
    const QByteArray say = "SAY " + QByteArray(60, 'x');
    const QList<QByteArray> script{"SAY hello", "WAIT 2", say, "GOTO 32040N 32480E", "AVATAR 20", "END "};
    bench.StoppedScript("in WAIT 2:", script, 1);
    bench.StoppedScript("in SAY (60 characters):", script, 2);
    bench.StoppedScript("in GOTO:", script, 3);
    bench.StoppedScript("in AVATAR 20:", script, 4);
    return 0;
}
