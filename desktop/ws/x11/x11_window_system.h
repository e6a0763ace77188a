// The window system through the toolkit's own X connection: the frame asked
// of the window manager and read from it, places and sizes to the device
// pixel, a window another client destroys, and who keeps the copied text.
#pragma once

#include "ws/toolkit/toolkit_window_system.h"

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

namespace swatchling {

// The atoms the frame requests name, asked once for the connection: the
// checks run again on every move and expose while a frame is awaited.
struct FrameAtoms {
    std::uint32_t managerCheck;
    std::uint32_t supported;
    std::uint32_t motifHints;
    std::uint32_t frameExtents;
    std::uint32_t requestFrameExtents;
};
FrameAtoms InternFrameAtoms(xcb_connection_t *connection);

class X11WindowSystem final : public ToolkitWindowSystem {
public:
    X11WindowSystem(xcb_connection_t *connection, PlatformFacts &facts);

    QString DisplayName() const override;
    void AskForMoveAndCloseFrame(QWindow &window) override;
    std::optional<Frame> FrameMargins(QWindow &window) override;
    std::optional<Frame> ExpectedFrameMargins(QWindow &window) override;
    void MoveToDevicePosition(QWindow &window, QPoint device) override;
    bool ResizeWhereItIs(QWindow &window, QSize size) override;
    void CloseWhenDestroyed(QWindow &window) override;
    std::optional<HelperProgram> ClipboardKeeper() override;
    ToolkitEnd EndOfToolkit() const override;

private:
    xcb_connection_t *const connection_;
    const FrameAtoms atoms_;
    // The display the toolkit was told to open, for the keeper to serve.
    const QByteArray display_;
    // The path of the keeper, and its command line.
    const QByteArray keeperPath_;
    // Whether the X server is a Wayland compositor's that keeps the copied
    // text itself, as it keeps a Wayland client's.
    const bool compositorKeepsText_;
};

} // namespace swatchling
