/*
 * Drives a separate peer program under Wine and plays the user's keys and clicks to it through
 * xdotool. The constructor starts the peer with a log path in a temporary folder. IsReady must
 * then succeed before Window gives a handle, because the handle is read from the peer's output
 * there. Log and WaitForLines read the log file afresh at every look, and Kill ends the process.
 */
#include "Win32Peer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

namespace varno::wine {

bool Xdotool(const QString& arguments)
{
    // Held in a string of its own, since CreateProcessW may write into the command line it is
    // given.
    std::wstring command = (QStringLiteral("/usr/bin/xdotool ") + arguments).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

QPoint CentreOf(HWND window)
{
    RECT place{};
    GetWindowRect(window, &place);
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

bool KeysOver(HWND window, const QString& keys)
{
    const QPoint at = CentreOf(window);
    return Xdotool(QStringLiteral("mousemove %1 %2 %3").arg(at.x()).arg(at.y()).arg(keys));
}

bool ClickAt(QPoint at)
{
    return Xdotool(QStringLiteral("mousemove %1 %2 click 1").arg(at.x()).arg(at.y()));
}

Win32Peer::Win32Peer(const QString& title, int slowMs)
{
    QStringList arguments{QStringLiteral("--title"), title, QStringLiteral("--log"),
                          QDir::toNativeSeparators(folder_.filePath(QStringLiteral("keys.log")))};
    if (slowMs > 0)
        arguments << QStringLiteral("--slow") << QString::number(slowMs);
    process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/varno_peer_win32.exe"), arguments);
}

Win32Peer::~Win32Peer()
{
    Kill();
}

bool Win32Peer::IsReady()
{
    // The ready line is drained from the pipe once, so a later call must answer from window_.
    if (window_ != nullptr)
        return true;
    QByteArray output;
    const bool ready = Eventually([&] {
        output += process_.readAllStandardOutput();
        return output.contains('\n') || process_.state() == QProcess::NotRunning;
    }, 10000);
    const int at = output.indexOf("ready 0x");
    if (!ready || at < 0)
        return false;
    bool ok = false;
    // Eight is the length of "ready 0x": from "ready 0x1A" and a newline, mid(8, 2) takes "1A",
    // which is 26. Trimming drops a carriage return before the newline.
    const qulonglong id = output.mid(at + 8, output.indexOf('\n', at) - at - 8).trimmed().toULongLong(&ok, 16);
    window_ = ok ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)) : nullptr;
    return window_ != nullptr && IsWindow(window_);
}

QStringList Win32Peer::Log() const
{
    QFile file(folder_.filePath(QStringLiteral("keys.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool Win32Peer::WaitForLines(int count, int timeoutMs) const
{
    return Eventually([&] { return Log().size() >= count; }, timeoutMs);
}

void Win32Peer::Kill()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // kill() returns before the process has ended, so its end is waited for, at most five
        // seconds.
        process_.waitForFinished(5000);
    }
}

} // namespace varno::wine
