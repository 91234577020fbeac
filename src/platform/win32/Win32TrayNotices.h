#pragma once

#include "platform/DesktopNotices.h"

#include <QString>

#include <memory>

class QSystemTrayIcon;
class QTimer;

namespace varno {

/// Notices as balloons (or toasts) of the notification area: the program's icon shows there
/// for the length of a notice, with its name as the tool tip. A shell without a notification
/// area shows nothing and nothing is said.
class Win32TrayNotices final : public DesktopNotices {
public:
    explicit Win32TrayNotices(QString appName);
    ~Win32TrayNotices() override;

    void Notify(const QString& summary, const QString& body) override;

private:
    QString appName_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QTimer> hide_;
};

} // namespace varno
