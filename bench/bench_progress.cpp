// What the working notice's progress costs a run: a call of ShowProgress per key string on the
// real clock, against the time that key string takes to type at the default pace (5 ms a key).
// Usage: bench_progress [CALLS]   (runs on the offscreen platform)
#include "platform/qt/QtDesktop.h"
#include "widgets/WorkingNotice.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long calls = argc > 1 ? std::atol(argv[1]) : 2000000;
    varno::SystemClock clock;
    QWidget host;
    auto* notice = new varno::WorkingNotice(clock, &host);
    host.show();
    notice->show();

    const auto start = std::chrono::steady_clock::now();
    for (long call = 0; call < calls; ++call) {
        notice->ShowProgress(call, calls, QStringLiteral("keys"));
        if (call % 1000 == 0)
            QApplication::processEvents(); // the run's yields paint the changes
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perCall = seconds / double(calls);
    std::printf("ShowProgress: %ld calls in %.3f s, %.2f us a call, %.5f of a 5 ms key\n", calls, seconds,
                perCall * 1e6, perCall / 0.005);
    return 0;
}
