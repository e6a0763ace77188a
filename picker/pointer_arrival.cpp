#include "pointer_arrival.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QWindow>

#include <optional>
#include <utility>

namespace swatchling {

namespace {

struct Arrival {
    QPointF local;
    QPointF scene;
    QPointF global;
};

// A leave held back, and the enter that followed it, if one did. Both are
// delivered once the events in hand are, each on its own: a pointer event
// sent while another is being delivered would share the pointer's state with
// it and change its positions.
class PointerArrivals : public QObject {
public:
    PointerArrivals(QWindow &window, PointerPlace place)
        : QObject(&window), window_(window), place_(std::move(place))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &window_ || delivering_)
            return false;
        switch (event->type()) {
        case QEvent::Leave:
            // With a button held the window keeps the pointer, and the
            // toolkit's own order of leave and release must stand.
            if (QGuiApplication::mouseButtons() != Qt::NoButton || leaveHeld_)
                return false;
            leaveHeld_ = true;
            QMetaObject::invokeMethod(
                this, [this] { DeliverHeld(); }, Qt::QueuedConnection);
            return true;
        case QEvent::Enter:
            if (!leaveHeld_)
                return false;
            {
                const auto &enter = static_cast<const QEnterEvent &>(*event);
                arrival_ = Arrival{enter.position(), enter.scenePosition(), enter.globalPosition()};
            }
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Back in the window and moving: the toolkit takes the pointer
            // from the widget it last knew to the one under it, as for any
            // move within the window.
            if (arrival_) {
                leaveHeld_ = false;
                arrival_.reset();
            }
            return false;
        default:
            return false;
        }
    }

private:
    void DeliverHeld()
    {
        if (!std::exchange(leaveHeld_, false))
            return;
        std::optional<Arrival> arrival = std::exchange(arrival_, std::nullopt);
        if (!arrival)
            arrival = BackOverTheWindow();
        delivering_ = true;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&window_, &leave);
        if (arrival) {
            QEnterEvent enter(arrival->local, arrival->scene, arrival->global);
            QCoreApplication::sendEvent(&window_, &enter);
        }
        delivering_ = false;
    }

    // The pointer over the window again with no enter told: under Wine, 2
    // jumps back onto the window in 1,920 after a click on it.
    std::optional<Arrival> BackOverTheWindow() const
    {
        const std::optional<QPointF> global = place_();
        if (!global || QGuiApplication::topLevelAt(global->toPoint()) != &window_)
            return std::nullopt;
        const QPointF local = window_.mapFromGlobal(*global);
        return Arrival{local, local, *global};
    }

    QWindow &window_;
    const PointerPlace place_;
    bool leaveHeld_ = false;
    std::optional<Arrival> arrival_;
    bool delivering_ = false;
};

} // namespace

void KeepPointerArrivals(QWindow &window, PointerPlace place)
{
    new PointerArrivals(window, std::move(place));
}

} // namespace swatchling
