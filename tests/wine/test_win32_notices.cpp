// The end notices of long runs on Windows, under Wine: they go to the notification area
// through the program's icon there. How the balloon or toast looks is the shell's, which Wine
// does not show; that the icon is put in the notification area for the notice is seen.

#include "platform/win32/Win32TrayNotices.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <windows.h>

using namespace varno;

namespace {

bool IsTrayIconWindow(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 255);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId()
           && QString::fromWCharArray(name).endsWith(QStringLiteral("TrayIconMessageWindowClass"));
}

/// The hidden windows of this process that Qt's notification-area icon talks to the shell by.
int TrayIconWindows()
{
    int found = 0;
    EnumWindows(
        [](HWND window, LPARAM count) -> BOOL {
            if (IsTrayIconWindow(window))
                ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr))
        found += IsTrayIconWindow(window) ? 1 : 0;
    return found;
}

} // namespace

class TestWin32Notices final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noticeShowsInTheNotificationArea()
    {
        QPixmap icon(32, 32);
        icon.fill(Qt::darkCyan);
        QApplication::setWindowIcon(QIcon(icon));
        Win32TrayNotices notices(QStringLiteral("Tolvane's Mavrion"));
        QCOMPARE(TrayIconWindows(), 0);
        notices.Notify(QStringLiteral("Floor Builder done: 2201 keys in 0:14"), QStringLiteral("Ready...."));
        QVERIFY(QTest::qWaitFor([] { return TrayIconWindows() == 1; }, 5000));
        // A second notice uses the same icon.
        notices.Notify(QStringLiteral("Straight Line stopped: 312 of 2203 keys in 0:11"), QString());
        QTest::qWait(200);
        QCOMPARE(TrayIconWindows(), 1);
    }
};

QTEST_MAIN(TestWin32Notices)
#include "test_win32_notices.moc"
