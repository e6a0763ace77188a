#include "window_rules.h"

#include "window/placement.h"
#include "ws/window_system.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace swatchling {

namespace {

constexpr Qt::WindowStates kLargerStates = Qt::WindowMaximized | Qt::WindowFullScreen;

class WindowRules : public QObject {
public:
    WindowRules(WindowSystem &windowSystem, QWindow &window, QSize fixedSize,
                std::function<void()> shownAnew)
        : QObject(&window), windowSystem_(windowSystem), window_(window), fixedSize_(fixedSize),
          shownAnew_(std::move(shownAnew))
    {
        window.installEventFilter(this);
        // A new screen (the one it was on removed, or the window moved) may
        // come with a new device pixel ratio, and the window system keeps the
        // window's device pixels: its size in the toolkit's pixels changes,
        // untold where the toolkit did not move it itself.
        connect(&window, &QWindow::screenChanged, this, &WindowRules::HoldSizeSoon);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!std::exchange(shownBefore_, true))
                FirstShow();
            break;
        case QEvent::WindowStateChange:
            if (!(window_.windowStates() & kLargerStates))
                leavingPending_ = false;
            LeaveLargerStates();
            HoldSizeSoon();
            break;
        case QEvent::Resize:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
#endif
            HoldSizeSoon();
            break;
        case QEvent::Expose:
            Exposed();
            PlaceWithPendingFrameSoon();
            break;
        case QEvent::Move:
            PlaceWithPendingFrameSoon();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Called after the toolkit has given the window the geometry it will
    // map with, and before it maps it: the frame requests, the place.
    void FirstShow()
    {
        windowSystem_.AskForMoveAndCloseFrame(window_);
        windowSystem_.CloseWhenDestroyed(window_);
        // Centred whole, with the frame it will get, on the monitor the
        // person starting it is at; where the frame is not known in time,
        // the client area until the frame is known. A manager that answers
        // with no frame may still frame the window once it maps it (mutter
        // 48 does).
        const std::optional<Frame> frame = windowSystem_.ExpectedFrameMargins(window_);
        framePending_ = !frame || frame->sides.isNull();
        placedOn_ = ScreenToOpenOn();
        PlaceCentred(frame.value_or(Frame()));
        // Drawn while the window system maps it, so that the first expose
        // finds the drawing done.
        if (shownAnew_)
            shownAnew_();
        drawnForFirstExpose_ = true;
    }

    // A frame in device pixels places the window to the device pixel: where
    // the toolkit's own pixels are larger, their nearest place alone could
    // leave the window most of one of them off centre.
    void PlaceCentred(const Frame &frame)
    {
        if (!placedOn_)
            return;
        const QRect available = windowSystem_.WorkArea(*placedOn_);
        if (!frame.inDevicePixels) {
            window_.setGeometry(
                QRect(CentredClientPosition(available, fixedSize_, frame.sides), fixedSize_));
            return;
        }
        const ScreenPixels pixels{placedOn_->geometry().topLeft(), placedOn_->devicePixelRatio()};
        const QPoint device =
            CentredClientDevicePosition(available, fixedSize_, frame.sides, pixels);
        window_.setGeometry(QRect(pixels.FromDevice(device), fixedSize_));
        if (pixels.ratio != 1)
            windowSystem_.MoveToDevicePosition(window_, device);
    }

    // A window manager that frames the window without saying so beforehand:
    // centred again as soon as it tells, once the window system has it at
    // its own size. Moved while a manager holds it larger (weston's X
    // server maximising it just after the map), it would be moved at that
    // size, and kept there after the manager gave the size back.
    // After the events in hand: asking for the frame takes round trips to
    // the window system, which would hold up the drawing an expose among
    // them asks for, the first one's above all.
    void PlaceWithPendingFrameSoon()
    {
        if (framePending_ && !placePending_) {
            placePending_ = true;
            QTimer::singleShot(0, this, [this] {
                placePending_ = false;
                PlaceWithPendingFrame();
            });
        }
    }
    void PlaceWithPendingFrame()
    {
        if (!framePending_ || window_.size() != fixedSize_)
            return;
        if (const auto frame = windowSystem_.FrameMargins(window_);
            frame && !frame->sides.isNull()) {
            framePending_ = false;
            PlaceCentred(*frame);
        }
    }

    // A window manager, a compositor or the toolkit's own title bar may put
    // the window in a maximised or full-screen state whatever it asks; it
    // goes back to the normal state at once.
    void LeaveLargerStates()
    {
        const Qt::WindowStates states = window_.windowStates();
        if (!(states & kLargerStates))
            return;
        if (!windowSystem_.StatesTakeEffectWhenDrawn()) {
            window_.setWindowStates(states & ~kLargerStates);
            return;
        }
        if (window_.size() != fixedSize_) {
            // The toolkit took the state's size. Drawn at it first, the window
            // is in the state; asked to leave it before, a compositor may
            // take the request as one for the state it is already leaving,
            // and keep it there (weston 14 does). The window system then puts
            // the window back where it was, and it takes its size once the
            // window system has answered.
            DrawNow();
            window_.setWindowStates(states & ~kLargerStates);
            leavingPending_ = true;
            return;
        }
        // The toolkit holds the fixed window to its size in the state (Qt 6.4
        // does), and would draw it at that size there. Hidden before it is
        // drawn, and shown anew, the window starts in the normal state,
        // wherever the compositor places it. To the person using it a window
        // already on screen never went away.
        window_.setWindowStates(states & ~kLargerStates);
        reshownByUs_ = exposed_;
        window_.hide();
        TakeFixedSizeWhileHidden();
        window_.show();
    }
    void DrawNow()
    {
        if (QWidget *widget = WidgetOf(window_))
            widget->repaint();
    }

    // Shown anew, a toplevel is first configured with no size, which leaves
    // the size to the client, and the toolkit then commits the size the
    // window had: still the larger state's, where the size held after that
    // state has not been taken in yet (under load, the configure can come
    // first). The compositor places the window at that size, and the window
    // shrinks where it was placed, off centre. The toolkit shows a widget's
    // window at the widget's geometry, so the widget takes the fixed size
    // too, as a resize of the window alone would be undone by the show.
    void TakeFixedSizeWhileHidden()
    {
        if (QWidget *widget = WidgetOf(window_))
            widget->resize(fixedSize_);
        else
            window_.resize(fixedSize_);
    }
    static QWidget *WidgetOf(const QWindow &window)
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        const auto found = std::find_if(widgets.begin(), widgets.end(), [&window](QWidget *widget) {
            return widget->windowHandle() == &window;
        });
        return found == widgets.end() ? nullptr : *found;
    }

    // The size follows from the window as it is, once the events in hand
    // have been taken in: in the normal state and not at its size, it asks
    // for its size. Nothing is remembered from one request to the next, so
    // no order of requests leaves it at another size. The window system
    // resizes it where it is: the toolkit would also move it to the place it
    // last knew (where a larger state put it, or the nearest place in its own
    // pixels at a scale, off the device pixel it was placed on).
    void HoldSizeSoon()
    {
        if (!holdPending_ && window_.size() != fixedSize_) {
            holdPending_ = true;
            QTimer::singleShot(0, this, [this] {
                holdPending_ = false;
                HoldSize();
            });
        }
    }
    void HoldSize()
    {
        if (window_.size() == fixedSize_ || !window_.isVisible() || leavingPending_ ||
            (window_.windowStates() & (kLargerStates | Qt::WindowMinimized)))
            return;
        if (!windowSystem_.ResizeWhereItIs(window_, fixedSize_))
            window_.resize(fixedSize_);
    }

    // An expose while the window is already on screen (uncovered by another
    // window) needs nothing: the toolkit puts its own copy back.
    void Exposed()
    {
        const bool exposed = window_.isExposed();
        if (exposed && !exposed_ && !std::exchange(reshownByUs_, false) &&
            !std::exchange(drawnForFirstExpose_, false) && shownAnew_)
            shownAnew_();
        exposed_ = exposed;
    }

    WindowSystem &windowSystem_;
    QWindow &window_;
    const QSize fixedSize_;
    const std::function<void()> shownAnew_;
    bool shownBefore_ = false;
    bool framePending_ = false; // centred without the frame it got
    bool exposed_ = false;      // as the window system last reported
    bool reshownByUs_ = false;  // hidden and shown again here
    bool drawnForFirstExpose_ = false;
    bool holdPending_ = false;
    bool placePending_ = false;
    bool leavingPending_ = false; // asked to leave a larger state, unanswered
    // The monitor it opened on, for centring again once the frame is known.
    QPointer<QScreen> placedOn_;
};

} // namespace

void KeepWindowRules(WindowSystem &windowSystem, QWindow &window, QSize fixedSize,
                     std::function<void()> shownAnew)
{
    new WindowRules(windowSystem, window, fixedSize, std::move(shownAnew));
}

std::optional<QPointF> PointerPlaceOn(const WindowSystem &windowSystem)
{
    return windowSystem.PointerPlace();
}

} // namespace swatchling
