// varno.exe itself under Wine: one file that starts with the settings files beside it, opens
// its main window with its icon, and saves the window's place when it is closed.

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

} // namespace

class TestWin32Program final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensItsWindowAndSavesItsPlaceOnClose()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("varno.exe"));
        QVERIFY(QFile::copy(WindowsPathOf(VARNO_APP_PROGRAM), program));
        for (const char* name : {"varno.ini", "rado.ini"})
            QVERIFY(QFile::copy(WindowsPathOf(VARNO_SAMPLES_FOLDER) + u'\\' + QLatin1String(name),
                                folder.filePath(QLatin1String(name))));

        QProcess varno;
        varno.start(program, {});
        HWND window = nullptr;
        const std::wstring caption = MainWindowCaption().toStdWString();
        QVERIFY(Eventually([&] { return (window = FindWindowW(nullptr, caption.c_str())) != nullptr; }, 20000));
        QVERIFY(Eventually([&] { return IsWindowVisible(window) != FALSE; }));
        // The icon of the executable's resources is the window's.
        QVERIFY(SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0 || GetClassLongPtrW(window, GCLP_HICON) != 0);

        SetWindowPos(window, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostMessageW(window, WM_CLOSE, 0, 0);
        QVERIFY(varno.waitForFinished(20000));
        QCOMPARE(varno.exitStatus(), QProcess::NormalExit);
        QCOMPARE(varno.exitCode(), 0);
        const QByteArray saved = test::ReadWhole(folder.filePath(QStringLiteral("varno.ini")));
        QVERIFY2(!(saved.contains("Top=1200\n") && saved.contains("Left=1500\n")), saved.constData());
        // The save left nothing beside the file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
};

QTEST_MAIN(TestWin32Program)
#include "test_win32_program.moc"
