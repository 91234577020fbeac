#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace varno::e2e {

/// A D-Bus session bus of the test's own (dbus-daemon with no service to start on demand),
/// named in DBUS_SESSION_BUS_ADDRESS of this process from its start on. Made before the
/// application object, since Qt looks for the session bus only once; ended with the test.
class SessionBus final {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool IsReady() const { return !address_.isEmpty(); }
    const QString& Address() const { return address_; }

private:
    QTemporaryDir folder_;
    QString address_;
    long pid_ = 0;
};

/// The test notification service (varno_notice_service) on the session bus, recording every
/// notice it is sent. Ends with the object.
class NoticeService final {
public:
    NoticeService();
    ~NoticeService();
    NoticeService(const NoticeService&) = delete;
    NoticeService& operator=(const NoticeService&) = delete;

    /// Whether it owns the service's name on the bus.
    bool IsReady() const { return ready_; }
    /// Each notice so far: "app|icon|summary|body".
    QStringList Notices() const;
    /// Ends the service, as a desktop without one.
    void Stop();

private:
    QTemporaryDir folder_;
    QProcess process_;
    bool ready_ = false;
};

} // namespace varno::e2e
