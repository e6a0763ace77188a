// The window system as Qt's Wayland platform leaves it to the program: the
// compositor places the window and draws or leaves its frame, and says where
// the pointer is only as it moves.
#pragma once

#include "ws/toolkit/toolkit_window_system.h"

namespace swatchling {

class WaylandWindowSystem final : public ToolkitWindowSystem {
public:
    explicit WaylandWindowSystem(PlatformFacts &facts);

    QString DisplayName() const override;
    bool StatesTakeEffectWhenDrawn() const override { return true; }
    std::optional<QPointF> PointerPlace() const override { return std::nullopt; }
    std::optional<HelperProgram> ClipboardKeeper() override;
    // By the time the event loop has ended the copied text is in wl-copy or
    // the compositor's keeping, and the compositor takes the window away with
    // the connection; yet the toolkit's clean-up may not end: Qt 6.4 stops its
    // Wayland event threads so that one of them can be left waiting for ever
    // for a read prepared for the other and never made (under sway, one end
    // in four of those with nothing copied).
    ToolkitEnd EndOfToolkit() const override { return ToolkitEnd::MayHang; }

private:
    // Whether the compositor lets a client without a window keep the
    // clipboard (data control), leaving the keeping to such clients.
    const bool clientsKeepClipboard_;
};

} // namespace swatchling
