#include "platform/x11/OwnWindowWatch.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xproto.h>

namespace varno {

OwnWindowWatch::OwnWindowWatch(WindowHandle window, std::function<void()> onDestroyed)
    : window_(window), onDestroyed_(std::move(onDestroyed))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

OwnWindowWatch::~OwnWindowWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool OwnWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Qt selects StructureNotify on its top-level windows, so their DestroyNotify reaches it.
    if (told_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    if (destroyed->window != window_)
        return false;
    told_ = true;
    // Not from inside the platform's event handling: the end may close widgets.
    QMetaObject::invokeMethod(QCoreApplication::instance(), onDestroyed_, Qt::QueuedConnection);
    return false;
}

} // namespace varno
