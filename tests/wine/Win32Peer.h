#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace varno::wine {

/// Waits (handling events) until `predicate` holds or `timeoutMs` passed; whether it held.
template <typename Predicate>
bool Eventually(Predicate predicate, int timeoutMs = 5000)
{
    return QTest::qWaitFor(std::move(predicate), timeoutMs);
}

/// Plays the user with xdotool (a Unix program, which Wine starts as it is), whose keys and
/// clicks Wine takes as the hardware's; waits for it. Whether it ran.
bool Xdotool(const QString& arguments);
/// The middle of the window on the screen.
QPoint CentreOf(HWND window);
/// Keys of the user's (xdotool's words) with the pointer over `window`: without a window
/// manager X gives the keys to the window under the pointer.
bool KeysOver(HWND window, const QString& keys);
/// A click of the user's at `at`.
bool ClickAt(QPoint at);

/// The Windows test peer (varno_peer_win32.exe, beside the test): a window with the title
/// given that logs every key it gets.
class Win32Peer final {
public:
    explicit Win32Peer(const QString& title, int slowMs = 0);
    ~Win32Peer();
    Win32Peer(const Win32Peer&) = delete;
    Win32Peer& operator=(const Win32Peer&) = delete;

    /// Whether its window is up (a bounded wait).
    bool IsReady();
    HWND Window() const { return window_; }
    /// The lines it has logged so far ("down 41 - -", "char 61").
    QStringList Log() const;
    /// Waits until it has logged `count` lines; whether it did.
    bool WaitForLines(int count, int timeoutMs = 5000) const;
    /// Ends it at once; its window goes with it.
    void Kill();

private:
    QTemporaryDir folder_;
    QProcess process_;
    HWND window_ = nullptr;
};

} // namespace varno::wine
