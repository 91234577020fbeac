// What the working notice's progress costs a run: a call of ShowProgress per key string on the
// real clock, against the time that key string takes to type at the default pace (5 ms a key);
// and the Floor Builder's picture of a 100 by 100 floor, told twice a copy (22 keys at size 20),
// with the repaints it makes.
// Usage: bench_progress [CALLS]   (runs on the offscreen platform)
#include "platform/qt/QtDesktop.h"
#include "tools/FloorBuilderPlan.h"
#include "widgets/CellPicture.h"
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

    auto* picture = new varno::CellPicture(&host);
    picture->resize(75, 66);
    picture->SetPlan(varno::FloorCells(100, 100));
    picture->show();
    const long copies = 10000;
    int paints = 0;
    struct PaintCounter : QObject {
        int* paints;
        explicit PaintCounter(int* counted) : paints(counted) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*paints;
            return false;
        }
    } counter(&paints);
    picture->installEventFilter(&counter);
    const auto pictureStart = std::chrono::steady_clock::now();
    for (long copy = 1; copy < copies; ++copy) {
        picture->SetProgress({static_cast<int>(copy), true, false});
        picture->SetProgress({static_cast<int>(copy) + 1, false, false});
        QApplication::processEvents(); // the yields between copies
    }
    picture->ShowNow();
    QApplication::processEvents();
    const double pictureSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pictureStart).count();
    const double perCopy = pictureSeconds / double(copies);
    std::printf("CellPicture 100 x 100: %ld copies in %.3f s with %d repaints, %.2f us a copy, %.5f of a 110 ms copy\n",
                copies, pictureSeconds, paints, perCopy * 1e6, perCopy / 0.110);
    // A repaint of the floor half laid, as a run makes four a second.
    picture->SetProgress({5000, true, false});
    const int repaints = 200;
    const auto paintStart = std::chrono::steady_clock::now();
    for (int i = 0; i < repaints; ++i)
        picture->repaint();
    const double perPaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - paintStart).count() / repaints;
    std::printf("CellPicture 100 x 100 half laid: %.2f ms a repaint, %.4f of a run's time at four a second\n",
                perPaint * 1e3, perPaint * 4);
    return 0;
}
