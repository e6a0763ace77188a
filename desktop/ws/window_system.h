// What the program asks of the window system it runs on, once the toolkit has
// started: one backend for each window system the build offers (ws/x11,
// ws/wayland) and the toolkit's own account for the rest (ws/toolkit), chosen
// once from the platform Qt started on (MakeWindowSystem). No backend asks
// which platform it is on: being chosen is the answer.
#pragma once

#include "os/helper_process.h"

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QScreen;
class QWindow;

namespace swatchling {

class PlatformFacts;

// A frame's sides as the window system counts them: in device pixels where a
// window can also be placed to the device pixel (X11); in the toolkit's own
// pixels elsewhere.
struct Frame {
    QMargins sides;
    bool inDevicePixels = false;
};

// What the end needs to know of the toolkit's clean-up on this window system.
enum class ToolkitEnd : std::uint8_t {
    // Nothing of the person's is left for it to do.
    NothingLeft,
    // It hands the clipboard the program owns to a clipboard manager, which
    // takes a while.
    HandsClipboardOver,
    // It may hang, and nothing is left for it to do: the process ends at once.
    MayHang,
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    WindowSystem() = default;
    WindowSystem(const WindowSystem &) = delete;
    WindowSystem &operator=(const WindowSystem &) = delete;

    // The display, as messages name it: "the X display ':0'".
    virtual QString DisplayName() const = 0;

    // A frame that can be moved and closed, and nothing else: no resizing, no
    // minimise, no maximise. Called after the window exists, before it is
    // shown.
    virtual void AskForMoveAndCloseFrame(QWindow &window) = 0;
    // The frame around the window, as the window system tells; nothing while
    // a window manager has not yet said.
    virtual std::optional<Frame> FrameMargins(QWindow &window) = 0;
    // Before the window is first shown: the frame it will get; nothing when
    // the window system does not say in time.
    virtual std::optional<Frame> ExpectedFrameMargins(QWindow &window) = 0;
    // The part of a screen a window may be placed on: the screen less its
    // panels.
    virtual QRect WorkArea(const QScreen &screen) const = 0;
    // Moves the client area's top-left to a place in device pixels, where
    // frames are counted in them; called after the toolkit has been given the
    // nearest place of its own, which tells a window manager that the program
    // chose the place.
    virtual void MoveToDevicePosition(QWindow &window, QPoint device) = 0;
    // Asks for the window at a size in the toolkit's pixels, its client
    // area's top-left staying on the device pixel where it is; false where
    // the window system takes no such request, and the toolkit must resize it.
    virtual bool ResizeWhereItIs(QWindow &window, QSize size) = 0;
    // A window that another client destroys behind the program's back closes
    // as a close through the window manager would close it. Called once the
    // window exists; it watches the window for its lifetime.
    virtual void CloseWhenDestroyed(QWindow &window) = 0;
    // Whether a state the window system puts the window in takes effect only
    // once the window is drawn in it, and a state the window is asked to leave
    // only once the window system answers (Wayland's configures): until then
    // the window must stay at the state's size. A compositor may end the
    // program for a window drawn at another size in a maximised state (weston
    // does).
    virtual bool StatesTakeEffectWhenDrawn() const = 0;
    // Where the window system has the pointer, in the toolkit's global
    // coordinates; nothing where the toolkit knows only the place it was
    // last told.
    virtual std::optional<QPointF> PointerPlace() const = 0;

    // At the end, with the copied text the program owns: the helper that must
    // take it over, or none where something else keeps it.
    virtual std::optional<HelperProgram> ClipboardKeeper() = 0;
    // What the toolkit's clean-up will do once the event loop has ended.
    virtual ToolkitEnd EndOfToolkit() const = 0;
};

// The backend for the platform Qt started on; the toolkit's own account where
// the build has none for it. Needs the application object.
std::unique_ptr<WindowSystem> MakeWindowSystem(PlatformFacts &facts);

} // namespace swatchling
