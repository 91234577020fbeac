// Keys per second that reach the test peer complete and in order: our XTest sender with its
// pacing and with none, against xdotool's "type" and "key" on the same peer and desktop, and
// unpaced against a bare XTest loop (press, release, one XSync a key) built here, each the
// median of several runs in turn, with the X requests and round trips a key of each.
// Usage: bench_x11_keys PEER_PROGRAM [KEYS [RUNS [BARE_KEYS]]]   (needs DISPLAY and a peer it
// can focus; the runs against the bare loop type BARE_KEYS keys each, 6000 unless told)

#include "browser_link/SendKeyString.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11UserInput.h"
#include "platform/x11/X11WindowService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcbext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace varno;

namespace {
// Every round trip of Xlib waits here for its reply: counted, then passed on to libxcb. Xlib
// also passes requests that have no reply (for their errors); only replies are counted.
long roundTrips = 0;
} // namespace

extern "C" void* xcb_wait_for_reply64(xcb_connection_t* connection, uint64_t request, xcb_generic_error_t** error)
{
    using Wait = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const auto real = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
    void* reply = real(connection, request, error);
    roundTrips += reply != nullptr ? 1 : 0;
    return reply;
}

namespace {

// Starts the peer with a log file, focuses it through the window service, then times the same keys
// sent in different ways. Each way goes through Measure, which empties the log, runs the sender
// and polls the log through LoggedKeys; Report prints the rate, the verdict and the ratio. The log
// and the keyboard focus are shared by all runs, so runs must follow one another and the peer must
// stay focused. This title is given to the peer and then searched for, so both uses must match.
const QString kTitle = QStringLiteral("Active Worlds - Bench at 1N 1E facing N");

// The keysym names the peer logged, modifier keys left out.
QStringList LoggedKeys(const QString& path)
{
    // A log that cannot be opened counts as empty, so Measure sees it as no key arrived.
    QFile file(path);
    QStringList keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The log is read while the peer may still be writing. A line cut off as "press Rig" has
        // two fields and is skipped until a later read finds the blank after the keysym.
        if (fields.size() < 3 || fields[0] != "press")
            continue;
        const QByteArray& keysym = fields[1];
        if (keysym.startsWith("Shift_") || keysym.startsWith("Control_") || keysym.startsWith("Alt_"))
            continue;
        keys << QString::fromLatin1(keysym);
    }
    return keys;
}

struct Result {
    double keysPerSecond = 0;
    // Expected minus logged keys; negative when more arrived than were sent, which Report prints
    // as OUT OF ORDER.
    qsizetype lost = 0;
    bool inOrder = false;
};

// Clears the log, runs `send`, and waits until the peer logged `expected` (or nothing more came
// for a second): the time runs from the start to the last key's arrival.
Result Measure(const QString& log, const QStringList& expected, const std::function<void()>& send)
{
    QFile::resize(log, 0);
    QElapsedTimer clock;
    clock.start();
    send();
    // Keys logged while send was still running are counted here, at the time send returned or just
    // after.
    QStringList got = LoggedKeys(log);
    qint64 lastArrival = clock.nsecsElapsed();
    qint64 lastChange = clock.elapsed();
    // The second of silence restarts with each new key. If 498 of 500 keys come, the loop ends a
    // second after the last one, and that second stays out of the rate.
    while (got.size() < expected.size() && clock.elapsed() - lastChange < 1000) {
        QThread::usleep(500);
        const QStringList now = LoggedKeys(log);
        if (now.size() != got.size()) {
            got = now;
            lastArrival = clock.nsecsElapsed();
            lastChange = clock.elapsed();
        }
    }
    Result result;
    result.lost = expected.size() - got.size();
    result.inOrder = got == expected;
    // 500 keys with the last seen at 2,500,000,000 ns give 200 keys/s.
    result.keysPerSecond = static_cast<double>(got.size()) / (static_cast<double>(lastArrival) / 1e9);
    return result;
}

// A reference of 0 marks the baseline itself and prints ratio 1.00; otherwise 100 keys/s against
// 200 prints 0.50.
void Report(const char* what, const Result& result, double reference)
{
    std::printf("  %-34s %9.0f keys/s  %-22s ratio %.2f\n", what, result.keysPerSecond,
                result.inOrder ? "complete, in order" : (result.lost > 0 ? "LOST KEYS" : "OUT OF ORDER"),
                reference > 0 ? result.keysPerSecond / reference : 1.0);
}

void RunXdotool(const QStringList& arguments)
{
    // Blocks until xdotool exits, so its start-up is part of the measured time. The list passes a
    // text with blanks as one argument.
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

/// The yardstick: XTest at its barest, on a connection of its own.
void BareLoop(Display* display, KeyCode code, int count)
{
    for (int i = 0; i < count; ++i) {
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }
}

/// What one send costs on `display`: requests and round trips a key.
struct Cost {
    double requests = 0;
    double roundTrips = 0;
};

Cost Counted(Display* display, int keys, const std::function<void()>& send)
{
    const unsigned long requestsBefore = XNextRequest(display);
    const long tripsBefore = roundTrips;
    send();
    return {static_cast<double>(XNextRequest(display) - requestsBefore) / keys,
            static_cast<double>(roundTrips - tripsBefore) / keys};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_x11_keys PEER_PROGRAM [KEYS]\n", stderr);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 500;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int bareCount = argc > 4 ? std::max(1, std::atoi(argv[4])) : 6000;
    auto connection = X11Connection::Open();
    if (!connection) {
        std::fputs("bench_x11_keys: no X display\n", stderr);
        return 2;
    }
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("keys.log"));
    QProcess peer;
    peer.start(QString::fromLocal8Bit(argv[1]), {QStringLiteral("--title"), kTitle, QStringLiteral("--log"), log});
    if (!peer.waitForReadyRead(10000)) {
        std::fputs("bench_x11_keys: the peer did not start\n", stderr);
        return 1;
    }
    X11WindowService windows(*connection);
    X11KeySender keys(*connection);
    if (!windows.ActivateByTitle(kTitle)) {
        std::fputs("bench_x11_keys: cannot focus the peer\n", stderr);
        return 1;
    }

    // Text: letters of both cases, digits and blanks, so that Shift goes on and off.
    const QString sentence = QStringLiteral("The quick brown Fox jumps over the lazy Dog 0123456789 ");
    QString text;
    while (text.size() < count)
        text += sentence;
    text.truncate(count);
    QStringList textKeys;
    for (QChar c : text)
        textKeys << (c == u' ' ? QStringLiteral("space") : QString(c));
    const QStringList arrowKeys = QStringList(count, QStringLiteral("Right"));
    // In repeats of at most 1000, the most a key string may ask for.
    QString arrowRun;
    for (int left = count; left > 0; left -= 1000)
        arrowRun += QStringLiteral("{RIGHT %1}").arg(std::min(left, 1000));

    std::printf("Keys delivered to the peer, %d keys a run (higher is faster)\n", count);
    std::printf(" text with both cases:\n");
    const Result ourText = Measure(log, textKeys, [&] { SendKeyString(keys, text, true); });
    Report("varno, paced (hold 1 ms, gap 4 ms)", ourText, 0);
    keys.SetPacing(kUnpacedKeys);
    Report("varno, no pacing", Measure(log, textKeys, [&] { SendKeyString(keys, text, true); }), ourText.keysPerSecond);
    keys.SetPacing(kPacedKeys);
    Report("xdotool type (12 ms default)", Measure(log, textKeys, [&] { RunXdotool({QStringLiteral("type"), text}); }),
           ourText.keysPerSecond);
    Report("xdotool type --delay 0",
           Measure(log, textKeys, [&] { RunXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), text}); }),
           ourText.keysPerSecond);

    std::printf(" arrow key run:\n");
    const Result ourRun = Measure(log, arrowKeys, [&] { SendKeyString(keys, arrowRun, true); });
    Report("varno, paced", ourRun, 0);
    keys.SetPacing(kUnpacedKeys);
    Report("varno, no pacing", Measure(log, arrowKeys, [&] { SendKeyString(keys, arrowRun, true); }), ourRun.keysPerSecond);
    keys.SetPacing(kPacedKeys);
    Report("xdotool key (12 ms default)",
           Measure(log, arrowKeys, [&] { RunXdotool(QStringList{QStringLiteral("key")} + arrowKeys); }),
           ourRun.keysPerSecond);
    Report("xdotool key --delay 0",
           Measure(log, arrowKeys, [&] {
               RunXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + arrowKeys);
           }),
           ourRun.keysPerSecond);
    std::printf(" (ratio: against varno paced)\n");

    // Unpaced against the bare loop, in turns, so that both see the same machine; long enough
    // runs that a scheduling hiccup does not decide the figure.
    const QStringList bareKeys = QStringList(bareCount, QStringLiteral("Right"));
    QString longRun;
    for (int left = bareCount; left > 0; left -= 1000)
        longRun += QStringLiteral("{RIGHT %1}").arg(std::min(left, 1000));
    Display* bare = XOpenDisplay(nullptr);
    const KeyCode right = bare != nullptr ? XKeysymToKeycode(bare, XK_Right) : 0;
    if (right != 0) {
        std::vector<double> ours;
        std::vector<double> barest;
        std::vector<double> ratios;
        qsizetype lost = 0;
        Cost ourCost;
        Cost bareCost;
        keys.SetPacing(kUnpacedKeys);
        // As in a run of the program: the user's input watched before every key.
        X11UserInputWatch input(*connection);
        keys.SetUserInput(&input);
        input.Begin();
        for (int run = 0; run < runs; ++run) {
            const Result bareRun = Measure(log, bareKeys, [&] {
                bareCost = Counted(bare, bareCount, [&] { BareLoop(bare, right, bareCount); });
            });
            const Result unpaced = Measure(log, bareKeys, [&] {
                ourCost = Counted(connection->Native(), bareCount, [&] { SendKeyString(keys, longRun, true); });
            });
            lost += unpaced.lost + (unpaced.inOrder || unpaced.lost > 0 ? 0 : 1);
            ours.push_back(unpaced.keysPerSecond);
            barest.push_back(bareRun.keysPerSecond);
            ratios.push_back(unpaced.keysPerSecond / bareRun.keysPerSecond);
        }
        input.End();
        keys.SetUserInput(nullptr);
        keys.SetPacing(kPacedKeys);
        std::printf(" arrow key run of %d, no pacing, against a bare XTest loop (median of %d runs):\n", bareCount, runs);
        std::printf("  %-34s %9.0f keys/s  %5.1f requests, %4.2f round trips a key\n", "bare XTest loop",
                    Median(barest), bareCost.requests, bareCost.roundTrips);
        std::printf("  %-34s %9.0f keys/s  %5.1f requests, %4.2f round trips a key\n", "varno, no pacing, watched",
                    Median(ours), ourCost.requests, ourCost.roundTrips);
        std::printf("  ratio %.2f (lowest %.2f, highest %.2f), %lld keys lost or out of order\n", Median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    static_cast<long long>(lost));
    }
    if (bare != nullptr)
        XCloseDisplay(bare);

    peer.kill();
    peer.waitForFinished();
    return 0;
}
