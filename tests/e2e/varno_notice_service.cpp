// A tiny desktop notification service for the tests: it owns org.freedesktop.Notifications on
// the session bus and writes one line per Notify call to the log file it is given:
//   notify <app>|<icon>|<summary>|<body>
// It prints "ready" once it owns the name. Usage: varno_notice_service LOG

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

// Takes desktop notification calls off the session bus and appends them to a log file, so that a
// test can read back what a program announced. main builds the object with the log path, exports
// its slots at the object path, and claims the bus name only after that, so a caller that finds
// the name also finds the object. The ready line and the event loop, in which the calls are
// delivered, come last.
class Notices final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Notices(QString log) : log_(std::move(log)) {}

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        QFile file(log_);
        // The file is opened anew for each call and closed on return, so the line is written
        // before the caller gets its id. If the log cannot be opened, the line is dropped and the
        // caller still gets an id.
        if (file.open(QIODevice::Append)) {
            const QString line = QStringLiteral("notify %1|%2|%3|%4\n").arg(app, icon, summary, body);
            file.write(line.toUtf8());
        }
        return ++last_;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    void GetServerInformation(QString& name, QString& vendor, QString& version, QString& spec)
    {
        name = QStringLiteral("varno_notice_service");
        vendor = QStringLiteral("varno tests");
        version = QStringLiteral("1");
        spec = QStringLiteral("1.2");
    }

private:
    QString log_;
    uint last_ = 0;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: varno_notice_service LOG\n", stderr);
        return 2;
    }
    Notices notices(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notices,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("varno_notice_service: cannot own org.freedesktop.Notifications\n", stderr);
        return 1;
    }
    std::puts("ready");
    // Standard output into a pipe is buffered, so without the flush a waiting reader would not see
    // the line while the event loop runs.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "varno_notice_service.moc"
