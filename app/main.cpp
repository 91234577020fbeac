#include "platform/files/FileIniStore.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/x11/X11Desktop.h"
#include "settings/KeyPace.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    using namespace varno;

    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
        std::fputs("varno: no X display (DISPLAY is not set); it drives the browser's X11 "
                   "windows, so start it on a desktop, or try it with: xvfb-run -a ./varno\n",
                   stderr);
        return 1;
    }
    // Only X11 is driven for real: the browser runs under Wine, whose windows are X11 windows.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varno"));
    // No application display name: Qt would append it to every window title on X11.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varno/varno.png")));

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

    Form1 window({windows, keys, ini, clipboard, messages, loop, clock, programEnd},
                 SettingsFolders::ForThisProgram());
    messages.SetParent(&window);
    static_assert(KeyPace{}.hold == kPacedKeys.hold && KeyPace{}.gap == kPacedKeys.gap);
    window.OnKeyPaceRead([&keys](const KeyPace& pace) { keys.SetPacing({pace.hold, pace.gap}); });
    if (!window.Load())
        return 0;
    return QApplication::exec();
}
