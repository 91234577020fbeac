#include "platform/Backend.h"
#include "platform/DesktopNotices.h"
#include "platform/files/FileIniStore.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtEventLoop.h"
#include "run/RunOwner.h"
#include "shell/MainWindow.h"
#include "shell/ProductInfo.h"
#include "widgets/Look.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char* argv[])
{
    using namespace varno;

    QCoreApplication::setApplicationName(QStringLiteral("varno"));
    QCoreApplication::setApplicationVersion(ProgramVersion());
    if (argc > 1) // with no arguments there is nothing to answer
        ParseCommandLine(argc, argv);
    auto backend = Backend::Prepare();
    if (!backend)
        return 1;
    QApplication app(argc, argv);
    // Every window's font, message boxes too; and a control built before it gets its window's
    // font would otherwise lay out its text once in the desktop's font, loading that as well.
    QApplication::setFont(DialogFont());
    // No application display name: Qt would append it to every window title on X11.
    if (!backend->Open())
        return 1;
    FileIniStore ini;
    QtClipboard clipboard;
    QtMessageBoxes messages;
    QtEventLoop loop;
    SystemClock clock;
    ExitProgramEnd programEnd;
    auto notices = backend->MakeNotices(QStringLiteral("Tolvane's Mavrion"), ProgramIconName());

    MainWindow window({backend->Windows(), backend->Keys(), ini, clipboard, messages, loop, clock, programEnd,
                       backend->UserInput(), *notices},
                      SettingsFolders::ForThisProgram());
    messages.SetParent(&window);
    QApplication::setWindowIcon(window.windowIcon());
    // The window repaints and answers the desktop while a long string is typed, and the string
    // gives way at once to a key or click of the user's (the run then stops); an Escape is the
    // Stop button's click, taken at the end of the unit.
    backend->Keys().SetBetweenKeys([&loop, &window] {
        const bool inputWaits = loop.YieldHoldingInput();
        return window.Runs().LookAtUser() || inputWaits;
    });
    // A request to end the program lets the unit of keys in flight end whole, then ends it.
    const auto endWatch = backend->WatchEndRequests(
        [&window](std::function<void()> end) { window.Runs().EndAfterUnit(std::move(end)); });
    if (!window.Load())
        return 0;
    // Without its window no Stop can reach varno: it ends as on a close, once the unit in
    // flight has ended.
    const auto windowWatch = backend->WatchOwnWindow(window.winId(), [&window] { window.close(); });
    return QApplication::exec();
}
