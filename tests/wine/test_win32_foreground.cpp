// Bringing the browser to the front past Windows' foreground lock, over a fake of the
// system's calls: never attached to a hung window in front, the taskbar button flashed when
// Windows refuses, and no key (Alt) pressed on the way.

#include "platform/win32/Win32Foreground.h"

#include <QStringList>
#include <QTest>

using namespace varno;
using namespace varno::win32;

namespace {

HWND Window(std::uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}

/// The foreground as a test plays it: the window in front, whether it is hung, and after how
/// many requests (plain or attached) the target comes up; every call logged.
class FakeForeground final : public ForegroundCalls {
public:
    HWND front = Window(0x10);
    bool frontHung = false;
    /// The target comes to the front at this request (1: the first); 0: never.
    int upAtPlainRequest = 0;
    bool upThroughAttachedInput = false;
    QStringList calls;

    HWND Foreground() override { return front; }
    bool IsHung(HWND) override { return frontHung; }
    bool Exists(HWND) override { return true; }
    bool AttachInput(HWND, bool attach) override
    {
        calls << (attach ? QStringLiteral("attach") : QStringLiteral("detach"));
        attached_ = attach;
        return true;
    }
    void Raise(HWND window) override
    {
        calls << QStringLiteral("raise");
        ++requests_;
        if ((upAtPlainRequest != 0 && requests_ >= upAtPlainRequest) || (attached_ && upThroughAttachedInput))
            front = window;
    }
    void Flash(HWND) override { calls << QStringLiteral("flash"); }
    void SleepMs(unsigned milliseconds) override { now_ += std::chrono::milliseconds(milliseconds); }
    std::chrono::steady_clock::time_point Now() override { return now_; }

private:
    int requests_ = 0;
    bool attached_ = false;
    std::chrono::steady_clock::time_point now_{};
};

} // namespace

Q_DECLARE_METATYPE(varno::win32::FrontResult)

class TestWin32Foreground final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bringsToFrontWithCare_data()
    {
        QTest::addColumn<bool>("frontHung");
        QTest::addColumn<int>("upAtPlainRequest");
        QTest::addColumn<bool>("upThroughAttachedInput");
        QTest::addColumn<FrontResult>("result");
        QTest::addColumn<QStringList>("calls");

        const QString raise = QStringLiteral("raise");
        const QString attach = QStringLiteral("attach");
        const QString detach = QStringLiteral("detach");
        const QString flash = QStringLiteral("flash");
        QTest::newRow("the plain request is enough") << false << 1 << false << FrontResult::InFront << QStringList{raise};
        QTest::newRow("through the input of the window in front")
            << false << 0 << true << FrontResult::InFront << QStringList{raise, attach, raise, detach};
        QTest::newRow("refused: the taskbar button flashes")
            << false << 0 << false << FrontResult::Refused << QStringList{raise, attach, raise, detach, flash};
        QTest::newRow("a hung window in front is never attached to")
            << true << 0 << true << FrontResult::Refused << QStringList{raise, raise, flash};
        QTest::newRow("a hung window in front, the second request works")
            << true << 2 << false << FrontResult::InFront << QStringList{raise, raise};
    }

    void bringsToFrontWithCare()
    {
        QFETCH(bool, frontHung);
        QFETCH(int, upAtPlainRequest);
        QFETCH(bool, upThroughAttachedInput);
        QFETCH(FrontResult, result);
        QFETCH(QStringList, calls);
        FakeForeground foreground;
        foreground.frontHung = frontHung;
        foreground.upAtPlainRequest = upAtPlainRequest;
        foreground.upThroughAttachedInput = upThroughAttachedInput;
        QCOMPARE(BringToFront(foreground, Window(0x20)), result);
        QCOMPARE(foreground.calls, calls);
    }
};

QTEST_GUILESS_MAIN(TestWin32Foreground)
#include "test_win32_foreground.moc"
