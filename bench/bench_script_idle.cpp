// How much processor an idle script costs and how fast a Stop ends it.
//
// Runs the script panel on the real Qt event loop (offscreen) against stand-in window and key
// services: a script that only waits ('WAIT 5' repeated) and one without any command, each
// for the given number of seconds (30 unless told: bench_script_idle 3 for a quick run). A
// timer clicks Stop Script at the end; the figures are CPU time over wall time of each run and
// the delay from that click to the end of the run.

#include "browser_link/BrowserLink.h"
#include "browser_link/KeyNotation.h"
#include "navigation/ScriptPanel.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DesktopNotices.h"
#include "platform/files/FileIniStore.h"
#include "platform/KeySender.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramEnd.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/UserInput.h"
#include "platform/WindowService.h"
#include "run/AppContext.h"
#include "run/PanelContext.h"
#include "run/RunOwner.h"
#include "widgets/WidgetLinkDisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using namespace varno;

const QString kBrowser = QStringLiteral("Active Worlds - AW at 1N 2E facing N");

/// One browser window that always takes the focus.
class OneBrowserWindow final : public WindowService {
public:
    bool Withdrawn(WindowHandle) override { return false; }
    bool ActivateWindow(WindowHandle window) override { return window != 0; }
    void SetTopmost(WindowHandle, bool) override {}

protected:
    std::vector<WindowHandle> StackingOrder() override { return {1}; }
    QString TitleOf(WindowHandle) override { return kBrowser; }
};

/// Takes every key string at once and only counts them.
class CountingKeys final : public KeySender {
public:
    long sent = 0;
    SendOutcome SendKeys(const KeyStrokes& keys, bool) override
    {
        ++sent;
        return SendOutcome::AllSent(keys.Presses());
    }
    void SetPacing(const KeyPacing&) override {}
    void SetBetweenKeys(std::function<bool()>) override {}
};

class PrintedMessages final : public MessageBoxes {
public:
    void ShowMessage(const QString& text) override { std::printf("message: %s\n", qPrintable(text)); }
    Answer AskYesNoCancel(const QString&, const QString&) override { return Answer::Cancel; }
};

class NoClipboard final : public Clipboard {
public:
    void Clear() override {}
    void SetText(const QString&) override {}
};

class LocalClock final : public Clock {
public:
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

class NoProgramEnd final : public ProgramEnd {
public:
    void EndWith(int, const QString&) override {}
};

class NoRunningState final : public RunningState {
public:
    void EnterRunningState() override {}
    void LeaveRunningState() override {}
};

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

using Steady = std::chrono::steady_clock;

double Since(Steady::time_point start)
{
    return std::chrono::duration<double>(Steady::now() - start).count();
}

struct Bench {
    OneBrowserWindow windows;
    CountingKeys keys;
    FileIniStore ini;
    NoClipboard clipboard;
    PrintedMessages messages;
    QtEventLoop loop;
    LocalClock clock;
    NoProgramEnd programEnd;
    NoUserInputWatch input;
    NoDesktopNotices notices;
    NoRunningState running;
    QTemporaryDir folder;
    QWidget host;
    QComboBox* windowList = new QComboBox(&host);
    QLabel* statusLine = new QLabel(&host);
    WidgetLinkDisplay linkDisplay{windowList, statusLine};
    Services services{windows, keys, ini, clipboard, messages, loop, clock, programEnd, input, notices};
    PanelContext panelContext{services, linkDisplay, running};
    AppContext& context = panelContext.appContext;
    ScriptPanel* panel = nullptr;

    Bench()
    {
        context.SetSettingsPath(folder.filePath(QStringLiteral("varno.ini")));
        panel = new ScriptPanel(context, &host);
        host.show();
    }

    /// Runs `lines` for `seconds`, then clicks Stop, and prints the figures.
    void Run(const char* name, const QStringList& lines, double seconds)
    {
        QByteArray text = "[BOTScript]\nNumberOfLines=" + QByteArray::number(lines.size()) + '\n';
        for (int n = 1; n <= lines.size(); ++n)
            text += "BSLine " + QByteArray::number(n) + '=' + lines[n - 1].toUtf8() + '\n';
        QFile file(context.SettingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
            std::printf("%s: cannot write the settings file\n", name);
            return;
        }
        file.close();
        panel->Opened();
        auto* scriptStart = panel->findChild<QPushButton*>(QStringLiteral("Command19"));

        Steady::time_point stopClicked{};
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &host, [&] {
            stopClicked = Steady::now();
            scriptStart->click();
        });
        const double cpuStart = CpuSeconds();
        const Steady::time_point wallStart = Steady::now();
        scriptStart->click(); // the whole run happens inside this click
        const double wall = Since(wallStart);
        const double cpu = CpuSeconds() - cpuStart;
        const double stopDelay = Since(stopClicked);
        std::printf("%-14s wall %7.2f s  cpu %6.3f s  cpu/wall %.4f  stop delay %.2f ms  keys %ld\n", name,
                    wall, cpu, cpu / wall, stopDelay * 1000.0, keys.sent);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double seconds = 30;
    if (argc > 1) {
        seconds = std::atof(argv[1]);
        if (!(seconds > 0)) {
            std::fputs("usage: bench_script_idle [seconds per run, default 30]\n", stderr);
            return 2;
        }
    }
    Bench bench;
    bench.Run("WAIT 5 only", QStringList(4, QStringLiteral("WAIT 5")), seconds);
    bench.Run("no command", {QStringLiteral("hello"), QString(), QStringLiteral("END")}, seconds);
    return 0;
}
