#include "pointer_arrival.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace swatchling {

namespace {

// Long enough for an enter the compositor sends just after the leave, in
// its next round, and too short for a person to see the leave later.
constexpr int kHoldMs = 10;

class PointerArrivals : public QObject {
public:
    explicit PointerArrivals(QWindow &window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &window_ || passing_)
            return false;
        switch (event->type()) {
        case QEvent::Leave:
            if (!std::exchange(leavePending_, true))
                QTimer::singleShot(kHoldMs, this, [this] { LeaveNow(); });
            return true;
        case QEvent::Enter:
            leavePending_ = false;
            return false;
        default:
            return false;
        }
    }

private:
    void LeaveNow()
    {
        if (!std::exchange(leavePending_, false))
            return;
        QEvent leave(QEvent::Leave);
        passing_ = true;
        QCoreApplication::sendEvent(&window_, &leave);
        passing_ = false;
    }

    QWindow &window_;
    bool leavePending_ = false;
    bool passing_ = false;
};

} // namespace

void KeepPointerArrivals(QWindow &window)
{
    new PointerArrivals(window);
}

} // namespace swatchling
