// Desktop notices through a real notification service on the test's own session bus, and a
// bus with no service on it.

#include "SessionBus.h"
#include "platform/dbus/DBusNotices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace varno;
using namespace varno::e2e;

namespace {

// At file scope because a Qt message handler is a plain function pointer and cannot capture the
// test object.
QStringList warnings;

void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Info messages count as well as warnings, so anything above debug output fails the silence
    // check.
    if (type != QtDebugMsg)
        warnings << text;
}

} // namespace

class TestDesktopNotices final : public QObject {
    Q_OBJECT

public:
    // Keeps a reference, so the bus must outlive the test object; main() declares it first for
    // that.
    explicit TestDesktopNotices(const SessionBus& bus) : bus_(bus) {}

private:
    const SessionBus& bus_;
    DBusNotices notices_{QStringLiteral("Tolvane's Mavrion"), QStringLiteral("org.tolvane.varno")};

private Q_SLOTS:
    void initTestCase() { QVERIFY2(bus_.IsReady(), "dbus-daemon did not start"); }

    void reachesTheService()
    {
        // Local to this test: the next one needs a bus with no service on it.
        NoticeService service;
        QVERIFY(service.IsReady());
        notices_.Notify(QStringLiteral("Floor Builder done: 220001 keys in 21:04"), QString());
        notices_.Notify(QStringLiteral("Floor Builder stopped: 1240 of 6000 keys"),
                        QStringLiteral("You pressed a key: stopped after 1240 of 6000 keys (row 3, copy 7)."));
        // Notify() returns before the service has its notice, so the event loop runs until both
        // are in, for 5 s at most.
        QVERIFY(QTest::qWaitFor([&] { return service.Notices().size() == 2; }, 5000));
        // Each record joins four fields with bars: program name, desktop id, title and body. The
        // empty body of the first notice leaves its closing bar with nothing after it.
        QCOMPARE(service.Notices(),
                 (QStringList{QStringLiteral("Tolvane's Mavrion|org.tolvane.varno|Floor Builder done: 220001 keys in 21:04|"),
                              QStringLiteral("Tolvane's Mavrion|org.tolvane.varno|Floor Builder stopped: 1240 of "
                                             "6000 keys|You pressed a key: stopped after 1240 of 6000 keys (row 3, copy 7).")}));
    }

    // A session without a notification service: the notice goes nowhere, at once and silently.
    void noServiceNoError()
    {
        warnings.clear();
        qInstallMessageHandler(Record);
        QElapsedTimer clock;
        clock.start();
        notices_.Notify(QStringLiteral("Move To Coords done: 40 keys in 0:12"), QString());
        const qint64 took = clock.elapsed();
        QTest::qWait(300); // the bus's error answer arrives meanwhile
        // Put back before the checks, since a failing QVERIFY2 returns at once and would leave
        // Record installed.
        qInstallMessageHandler(nullptr);
        // Measured around Notify() alone, without the 300 ms wait: a call that blocked for the
        // bus's answer would show up here.
        QVERIFY2(took < 200, qPrintable(QString::number(took)));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

int main(int argc, char* argv[])
{
    SessionBus bus;
    QApplication app(argc, argv);
    TestDesktopNotices test(bus);
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_notices.moc"
