// The window's destruction as the X server reports it on the toolkit's own
// connection: any client may destroy another's window, as `xdotool
// windowclose` does.
#include "ws/x11/x11_window_system.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>

namespace swatchling {

namespace {

class DestructionFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DestructionFilter(QWindow &window) : QObject(&window), window_(window)
    {
        qGuiApp->installNativeEventFilter(this);
    }
    ~DestructionFilter() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_DESTROY_NOTIFY && destroyed_ == XCB_WINDOW_NONE && window_.handle()) {
            const xcb_window_t id = static_cast<xcb_window_t>(window_.winId());
            if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window != id)
                return false;
            destroyed_ = id;
            // Closed from the event loop, not from inside the toolkit's
            // handling of an event.
            QMetaObject::invokeMethod(
                this, [this] { window_.close(); }, Qt::QueuedConnection);
            return false;
        }
        // What the toolkit still asks of the window while it closes fails
        // for want of the window, as it must: nothing to report (some Qt
        // versions print every X error).
        if (type == 0 && destroyed_ != XCB_WINDOW_NONE) {
            const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
            return error->error_code == XCB_WINDOW && error->resource_id == destroyed_;
        }
        return false;
    }

private:
    QWindow &window_;
    xcb_window_t destroyed_ = XCB_WINDOW_NONE;
};

} // namespace

void X11WindowSystem::CloseWhenDestroyed(QWindow &window)
{
    new DestructionFilter(window);
}

} // namespace swatchling
