#pragma once

#include "platform/DesktopNotices.h"

namespace varno {

/// Notices through the desktop's notification service (org.freedesktop.Notifications) on the
/// session bus. Sent without waiting for an answer: no session bus, no service or a service
/// that refuses cost nothing and say nothing.
class DBusNotices final : public DesktopNotices {
public:
    /// `appName` and `icon` (an icon name of the desktop's theme) head every notice.
    DBusNotices(QString appName, QString icon);

    void Notify(const QString& summary, const QString& body) override;

private:
    QString appName_;
    QString icon_;
};

} // namespace varno
