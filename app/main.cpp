#include "platform/files/FileIniStore.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtNotices.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/OwnWindowWatch.h"
#include "platform/x11/TerminationSignals.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11UserInput.h"
#include "platform/x11/X11WindowService.h"
#include "run/RunOwner.h"
#include "shell/MainWindow.h"
#include "shell/ProductInfo.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QCommandLineParser>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// --help and --version, answered before any display is needed; Qt's own parser needs an
// application object, so a plain one lives for the parse only.
void ParseCommandLine(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tolvane's Mavrion: a building helper that drives the Active Worlds browser.\n"
                       "Settings: varno.ini and rado.ini beside the executable or in "
                       "$XDG_CONFIG_HOME/varno (~/.config/varno); see man varno."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(core);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "varno: takes no arguments besides its options (see varno --help)\n");
        std::exit(1);
    }
}

// One line when no X server can be reached: varno drives X11 windows, also in a Wayland session
// (through Xwayland), and Qt would otherwise abort with a page of platform plugin text.
bool CanReachXDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland != nullptr && *wayland != '\0')
            std::fputs("varno: no X display (DISPLAY is not set): varno drives the browser's X11 "
                       "windows, and this Wayland session offers no Xwayland\n",
                       stderr);
        else
            std::fputs("varno: no X display (DISPLAY is not set); it drives the browser's X11 "
                       "windows, so start it on a desktop, or try it with: xvfb-run -a varno\n",
                       stderr);
        return false;
    }
    if (!varno::X11Connection::CanReach()) {
        std::fprintf(stderr, "varno: cannot reach the X display %s (DISPLAY); it drives the "
                             "browser's X11 windows and needs one\n", display);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace varno;

    QCoreApplication::setApplicationName(QStringLiteral("varno"));
    QCoreApplication::setApplicationVersion(ProgramVersion());
    if (argc > 1) // with no arguments there is nothing to answer
        ParseCommandLine(argc, argv);
    if (!CanReachXDisplay())
        return 1;
    // Only X11 is driven for real: the browser runs under Wine, whose windows are X11 windows.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Reading the font configuration (a few milliseconds of files and parsing, needed for
    // the first text) does not wait for the display: it runs beside Qt's set-up of the display.
    std::thread fontConfiguration([] { FcInit(); });
    QApplication app(argc, argv);
    fontConfiguration.join();
    // Every window's font, message boxes too; and a control built before it gets its window's
    // font would otherwise lay out its text once in the desktop's font, loading that as well.
    QApplication::setFont(DialogFont());
    // No application display name: Qt would append it to every window title on X11.

    auto x11 = X11Connection::Open();
    if (!x11) {
        std::fputs("varno: cannot open the X display named by DISPLAY\n", stderr);
        return 1;
    }
    X11WindowService windows(*x11);
    X11KeySender keys(*x11);
    // An earlier run killed in the middle of a key string may have left a modifier held, and
    // the user's keys would come out modified; nobody types into varno while it starts.
    if (const int released = keys.ReleaseKeysLeftHeld(); released > 0)
        std::fprintf(stderr, "varno: released %d key(s) that an earlier run left held\n", released);
    FileIniStore ini;
    QtClipboard clipboard;
    QtMessageBoxes messages;
    QtEventLoop loop;
    SystemClock clock;
    ExitProgramEnd programEnd;
    X11UserInputWatch input(*x11);
    if (!input.Available())
        std::fputs("varno: the X server lacks XInput 2.2, so a key or click of yours does not stop a run\n", stderr);
    QtNotices notices(QStringLiteral("Tolvane's Mavrion"), ProgramIconName());

    MainWindow window({windows, keys, ini, clipboard, messages, loop, clock, programEnd, input, notices},
                 SettingsFolders::ForThisProgram());
    messages.SetParent(&window);
    QApplication::setWindowIcon(window.windowIcon());
    window.OnKeyPaceRead([&keys](const KeyPacing& pace) { keys.SetPacing(pace); });
    // The window repaints and answers the window manager while a long string is typed, and the
    // string gives way at once to a key or click of the user's (the run then stops); an Escape
    // is the Stop button's click, taken at the end of the unit.
    keys.SetBetweenKeys([&loop, &window] {
        const bool inputWaits = loop.YieldHoldingInput();
        return window.Runs().LookAtUser() || inputWaits;
    });
    // A terminating signal lets the unit of keys in flight end whole, then ends the program.
    TerminationSignalWatch signalWatch([&window](int signal) {
        window.Runs().EndAfterUnit([signal] { termination_signals::EndBy(signal); });
    });
    if (!window.Load())
        return 0;
    // Without its window no Stop can reach varno: it ends as on a close, once the unit in
    // flight has ended.
    OwnWindowWatch windowWatch(window.winId(), [&window] { window.close(); });
    return QApplication::exec();
}
