// The window system as the toolkit alone accounts for it: all there is where
// the build has no backend of its own for the platform Qt runs on (Windows,
// offscreen, any other), and what the other backends do where they know no
// more.
#pragma once

#include "ws/window_system.h"

namespace swatchling {

class ToolkitWindowSystem : public WindowSystem {
public:
    QString DisplayName() const override;
    // The toolkit's own window flags are all a program can ask for its frame.
    void AskForMoveAndCloseFrame(QWindow &) override {}
    std::optional<Frame> FrameMargins(QWindow &window) override;
    // The toolkit knows the frame before the window is shown.
    std::optional<Frame> ExpectedFrameMargins(QWindow &window) override;
    QRect WorkArea(const QScreen &screen) const override;
    void MoveToDevicePosition(QWindow &, QPoint) override {}
    bool ResizeWhereItIs(QWindow &, QSize) override { return false; }
    // Only the program itself destroys its windows.
    void CloseWhenDestroyed(QWindow &) override {}
    bool StatesTakeEffectWhenDrawn() const override { return false; }
    std::optional<QPointF> PointerPlace() const override;
    // The system keeps the clipboard once its owner has gone (Windows).
    std::optional<HelperProgram> ClipboardKeeper() override { return std::nullopt; }
    ToolkitEnd EndOfToolkit() const override { return ToolkitEnd::NothingLeft; }
};

} // namespace swatchling
