// Must not compile where picker/ is compiled: no backend of desktop's, and
// with it no xcb header, is on its include path.
#include "ws/x11/x11_window_system.h"
