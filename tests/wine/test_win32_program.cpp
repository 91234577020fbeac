// varno.exe itself under Wine: one file, its icon, version and manifest among its resources,
// that starts with the settings files beside it, opens its main window and saves the window's
// place when closed or when the session ends.

#include "browser_link/MainWindowCaption.h"
#include "fakes/GuiFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// After the program's own headers: windows.h makes a macro of Yield.
#include "Win32Peer.h"

using namespace varno;
using namespace varno::wine;

namespace {

// The build's own path, as Wine shows the Unix file system: drive Z:.
QString WindowsPathOf(const char* unixPath)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(QString::fromUtf8(unixPath));
}

/// How the program's window is asked to go.
enum class Ending { Close, SessionEnd };

} // namespace

Q_DECLARE_METATYPE(Ending)

namespace {

// Ends the Wine session as a logoff does: every program with a window is asked, then ended.
void EndSession()
{
    std::wstring command = L"wineboot.exe --end-session";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return;
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

class TestWin32Program final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensItsWindowAndSavesItsPlaceOnClose_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("closed") << Ending::Close;
        // Outside a unit of keys varno agrees to the end and ends as a close does.
        QTest::newRow("the session ends") << Ending::SessionEnd;
    }

    void opensItsWindowAndSavesItsPlaceOnClose()
    {
        QFETCH(Ending, ending);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("varno.exe"));
        QVERIFY(QFile::copy(WindowsPathOf(VARNO_APP_PROGRAM), program));
        for (const char* name : {"varno.ini", "rado.ini"})
            QVERIFY(QFile::copy(WindowsPathOf(VARNO_SAMPLES_FOLDER) + u'\\' + QLatin1String(name),
                                folder.filePath(QLatin1String(name))));

        // The icon is a resource of the executable, where Explorer and Qt's window class find it.
        const std::wstring programName = QDir::toNativeSeparators(program).toStdWString();
        const HMODULE image = LoadLibraryExW(programName.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        QVERIFY(image != nullptr);
        QVERIFY(FindResourceW(image, L"IDI_ICON1", MAKEINTRESOURCEW(14)) != nullptr); // RT_GROUP_ICON
        // The version (Explorer's Details tab) and the application manifest, from the build.
        QVERIFY(FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)) != nullptr); // RT_VERSION
        QVERIFY(FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) != nullptr); // RT_MANIFEST
        FreeLibrary(image);

        QProcess varno;
        varno.start(program, {});
        HWND window = nullptr;
        const std::wstring caption = MainWindowCaption().toStdWString();
        QVERIFY(Eventually([&] { return (window = FindWindowW(nullptr, caption.c_str())) != nullptr; }, 20000));
        QVERIFY(Eventually([&] { return IsWindowVisible(window) != FALSE; }));

        SetWindowPos(window, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (ending == Ending::Close) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            QVERIFY(varno.waitForFinished(20000));
            QCOMPARE(varno.exitStatus(), QProcess::NormalExit);
            QCOMPARE(varno.exitCode(), 0);
        } else {
            EndSession();
            QVERIFY(varno.waitForFinished(20000));
        }
        const QByteArray saved = test::ReadWhole(folder.filePath(QStringLiteral("varno.ini")));
        QVERIFY2(!(saved.contains("Top=1200\n") && saved.contains("Left=1500\n")), saved.constData());
        // The save left nothing beside the file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
};

// Without a window of its own: the session's end asks only the programs that have one.
QTEST_GUILESS_MAIN(TestWin32Program)
#include "test_win32_program.moc"
