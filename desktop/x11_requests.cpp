#include "x11_requests.h"

#include <QGuiApplication>

namespace swatchling {

xcb_connection_t *ToolkitX11Connection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace swatchling
