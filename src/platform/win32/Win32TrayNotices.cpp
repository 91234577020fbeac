/*
 * Shows a notice as a message of a tray icon that is created at the first Notify and hidden again
 * by a single-shot timer. Later notices reuse both objects.
 */
#include "platform/win32/Win32TrayNotices.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

namespace varno {

namespace {

// How long a notice stays; its icon leaves the notification area with it.
constexpr int kNoticeMs = 15000;

} // namespace

Win32TrayNotices::Win32TrayNotices(QString appName) : appName_(std::move(appName)) {}

// Defined here, where QSystemTrayIcon and QTimer are complete types, which the unique_ptr members
// need for deletion.
Win32TrayNotices::~Win32TrayNotices() = default;

void Win32TrayNotices::Notify(const QString& summary, const QString& body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return;
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        icon_->setToolTip(appName_);
        hide_ = std::make_unique<QTimer>();
        hide_->setSingleShot(true);
        hide_->setInterval(kNoticeMs);
        QObject::connect(hide_.get(), &QTimer::timeout, icon_.get(), &QSystemTrayIcon::hide);
    }
    icon_->show();
    icon_->showMessage(summary, body, QSystemTrayIcon::Information, kNoticeMs);
    // Starting a running timer restarts it, so a second notice after 10 s keeps the icon until 25
    // s.
    hide_->start();
}

} // namespace varno
