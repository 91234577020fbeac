// The real main window over the Win32 layer under Wine, its script runner typing into Wine's
// Notepad: what a script says lands in the text exactly, characters the keyboard layout
// lacks too.

#include "fakes/FakeDesktop.h"
#include "fakes/GuiFixture.h"
#include "platform/DesktopNotices.h"
#include "platform/UserInput.h"
#include "platform/files/FileIniStore.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/win32/Win32KeySender.h"
#include "platform/KeyTarget.h"
#include "platform/win32/Win32WindowService.h"
#include "shell/MainWindow.h"
// After the program's own headers: windows.h makes a macro of Yield.
#include "Win32Peer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace varno;
using namespace varno::wine;

namespace {

// Notepad shows the file name in its title, so its window is called "Active Worlds - Notes at 1N
// 1E facing N.txt - Notepad", in the same form as a browser's title.
const QString kFileName = QStringLiteral("Active Worlds - Notes at 1N 1E facing N.txt");

HWND FindTopLevel(const QString& title)
{
    const std::wstring wanted = title.toStdWString();
    // Matches the whole title, whatever the window class, among top-level windows. It gives null
    // until the window exists, which suits polling.
    return FindWindowW(nullptr, wanted.c_str());
}

// What Notepad's edit control holds now.
QString NotepadText(HWND notepad)
{
    const HWND edit = FindWindowExW(notepad, nullptr, L"Edit", nullptr);
    // A text of its own, so that a missing control cannot pass for an empty document and is named
    // when a comparison fails.
    if (edit == nullptr)
        return QStringLiteral("<no edit control>");
    const auto length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    // The length leaves out the closing null, hence one more: the 35 characters expected at the
    // end need 36. WM_GETTEXT takes the size with the null counted.
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
    SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return QString::fromWCharArray(text.data());
}

} // namespace

class TestWin32Notepad final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptSaysLandInNotepadExactly()
    {
        QTemporaryDir notes;
        QTemporaryDir program;
        QTemporaryDir second;
        QVERIFY(notes.isValid() && program.isValid() && second.isValid());
        const QString notesPath = notes.filePath(kFileName);
        // The file exists before Notepad starts, which would otherwise ask whether to create it.
        // Being empty, it lets the test compare the whole text.
        test::WriteWhole(notesPath, {});
        QProcess notepad;
        notepad.start(QStringLiteral("notepad.exe"), {QDir::toNativeSeparators(notesPath)});
        HWND notepadWindow = nullptr;
        QVERIFY(Eventually([&] { return (notepadWindow = FindTopLevel(kFileName + QStringLiteral(" - Notepad"))) != nullptr; }, 20000));

        // Brackets and the percent sign are key notation, so the script puts them in braces:
        // {(}50{%}{)} types (50%).
        test::WriteWhole(program.filePath(QStringLiteral("varno.ini")),
                         "[Window]\r\nTop=100\r\nLeft=100\r\n[BOTScript]\r\nNumberOfLines=3\r\n"
                         "BSLine 1=SAY Hello, world!\r\nBSLine 2=SAY Grüße à tous {(}50{%}{)}\r\n"
                         "BSLine 3=END \r\n");
        test::WriteWhole(program.filePath(QStringLiteral("rado.ini")), "[ObjectList]\r\nNumberOfObjects=1\r\nOB 1=floor01.rwx\r\n");

        KeyTarget target;
        Win32WindowService windows(target);
        Win32KeySender keys(target);
        FileIniStore ini;
        QtClipboard clipboard;
        test::EventLog log;
        test::RecordingMessageBoxes messages(log);
        QtEventLoop loop;
        SystemClock clock;
        test::FakeProgramEnd end(log);
        NoUserInputWatch input;
        NoDesktopNotices notices;
        // Declared after everything it is built on, and so destroyed before it.
        MainWindow window({windows, keys, ini, clipboard, messages, loop, clock, end, input, notices},
                          SettingsFolders{program.path(), second.path()});
        QVERIFY(window.Load());
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Each click from the event loop, as the user's mouse makes it: the run lives in it.
        bool clicked = false;
        // The flag is set after click() returns, so a run that lasts as long as its click has to
        // end within the 60 s. The name must be that of a button in the window, as the result of
        // findChild is used unchecked.
        const auto click = [&](const QString& name) {
            clicked = false;
            QTimer::singleShot(0, &window, [&window, &clicked, name] {
                SetForegroundWindow(reinterpret_cast<HWND>(window.winId()));
                window.findChild<QAbstractButton*>(name)->click();
                clicked = true;
            });
            return Eventually([&] { return clicked; }, 60000);
        };
        QVERIFY(click(QStringLiteral("Command22")));
        QVERIFY(click(QStringLiteral("Command19")));
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.messages.join(u'\n')));

        // Each SAY ends its line, so both lines carry a line break.
        const QString expected = QStringLiteral("Hello, world!\r\nGrüße à tous (50%)\r\n");
        QVERIFY(Eventually([&] { return NotepadText(notepadWindow) == expected; }));
        QCOMPARE(NotepadText(notepadWindow), expected);
        // Killed and not closed, since Notepad would ask about the unsaved text. The wait lets it
        // end before the temporary folders are removed.
        notepad.kill();
        notepad.waitForFinished(5000);
    }
};

// The main window is a widget and needs the full application object, which the guiless macro would
// not create.
QTEST_MAIN(TestWin32Notepad)
#include "test_win32_notepad.moc"
