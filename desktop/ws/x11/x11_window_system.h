// The window system through the toolkit's own X connection: the frame asked
// of the window manager and read from it, places and sizes to the device
// pixel, a window another client destroys, and who keeps the copied text.
#pragma once

#include "ws/toolkit/toolkit_window_system.h"

#include <QByteArray>

struct xcb_connection_t;

namespace swatchling {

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
    // The display the toolkit was told to open, for the keeper to serve.
    const QByteArray display_;
    // The path of the keeper, and its command line.
    const QByteArray keeperPath_;
    // Whether the X server is a Wayland compositor's that keeps the copied
    // text itself, as it keeps a Wayland client's.
    const bool compositorKeepsText_;
};

} // namespace swatchling
