#include "platform/dbus/DBusNotices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace varno {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Let the service choose how long the notice stays.
constexpr int kServerTimeout = -1;

} // namespace

DBusNotices::DBusNotices(QString appName, QString icon) : appName_(std::move(appName)), icon_(std::move(icon)) {}

void DBusNotices::Notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The service may be started on demand by the bus (xfce4-notifyd, dunst), so the call
    // lets the bus start it.
    call << appName_ << 0u << icon_ << summary << body << QStringList() << QVariantMap() << kServerTimeout;
    // The answer (the notice's id, or an error when nobody serves the name) is not waited for
    // and goes unread.
    bus.send(call);
}

} // namespace varno
