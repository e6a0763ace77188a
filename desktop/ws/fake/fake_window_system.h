// A window system of the tests' own, on any platform Qt runs the tests on
// (offscreen): the toolkit's account where a test sets nothing, each answer
// settable, and each request kept for the test to look at.
#pragma once

#include "ws/toolkit/toolkit_window_system.h"

#include <QList>
#include <QWindow>

namespace swatchling {

class FakeWindowSystem final : public ToolkitWindowSystem {
public:
    // The frame before the first show; the toolkit's where unset. Nothing
    // for a window manager that does not answer in time.
    std::optional<std::optional<Frame>> expectedFrame;
    // The frame once shown; the toolkit's where unset.
    std::optional<std::optional<Frame>> frame;
    // The area a window may be placed on; the screen's own where unset.
    std::optional<QRect> workArea;
    // Whether states take effect only once drawn and answered, as on Wayland.
    bool statesWhenDrawn = false;
    // Whether it takes resize requests itself, as X11 does.
    bool resizesWhereItIs = false;
    std::optional<HelperProgram> keeper;
    ToolkitEnd end = ToolkitEnd::NothingLeft;

    int frameRequests = 0;
    int destructionWatches = 0;
    QList<QPoint> deviceMoves;
    QList<QSize> resizes;

    void AskForMoveAndCloseFrame(QWindow &) override { ++frameRequests; }
    std::optional<Frame> FrameMargins(QWindow &window) override
    {
        return frame ? *frame : ToolkitWindowSystem::FrameMargins(window);
    }
    std::optional<Frame> ExpectedFrameMargins(QWindow &window) override
    {
        return expectedFrame ? *expectedFrame : ToolkitWindowSystem::ExpectedFrameMargins(window);
    }
    QRect WorkArea(const QScreen &screen) const override
    {
        return workArea ? *workArea : ToolkitWindowSystem::WorkArea(screen);
    }
    void MoveToDevicePosition(QWindow &, QPoint device) override { deviceMoves.append(device); }
    bool ResizeWhereItIs(QWindow &window, QSize size) override
    {
        if (!resizesWhereItIs)
            return false;
        resizes.append(size);
        window.resize(size);
        return true;
    }
    void CloseWhenDestroyed(QWindow &) override { ++destructionWatches; }
    bool StatesTakeEffectWhenDrawn() const override { return statesWhenDrawn; }
    std::optional<HelperProgram> ClipboardKeeper() override { return keeper; }
    ToolkitEnd EndOfToolkit() const override { return end; }
};

} // namespace swatchling
