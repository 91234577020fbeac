#include "platform/dbus/DBusNotices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace varno;

namespace {

QStringList warnings;

void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        warnings << text;
}

} // namespace

// A desktop without a session bus: a notice costs nothing and says nothing.
class TestNoticesNoBus final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noSessionBus()
    {
        warnings.clear();
        qInstallMessageHandler(Record);
        DBusNotices notices(QStringLiteral("Tolvane's Mavrion"), QStringLiteral("org.tolvane.varno"));
        QElapsedTimer clock;
        clock.start();
        notices.Notify(QStringLiteral("Floor Builder done: 220001 keys in 21:04"), QString());
        notices.Notify(QStringLiteral("Floor Builder stopped"), QStringLiteral("You pressed a key"));
        QCoreApplication::processEvents();
        qInstallMessageHandler(nullptr);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

int main(int argc, char* argv[])
{
    // No bus at the address the session names, and none to start: before Qt looks for it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varno-test-bus");
    qunsetenv("DBUS_LAUNCHD_SESSION_BUS_SOCKET");
    QCoreApplication app(argc, argv);
    TestNoticesNoBus test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_notices_no_bus.moc"
