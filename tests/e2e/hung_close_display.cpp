// Preloaded into the program by the end-to-end tests: a display library whose
// clean-up never returns, as Qt's Wayland clean-up once hung waiting on its
// event thread. In the program's own process, XCloseDisplay, which the
// toolkit calls as it ends, blocks for ever, once it has made the file that
// HUNG_CLOSE_DISPLAY_MARK names, so that a test can tell it hung; any other
// process the program starts closes its display as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

struct _XDisplay;

extern "C" __attribute__((visibility("default"))) int XCloseDisplay(_XDisplay *display)
{
    if (std::strcmp(program_invocation_short_name, "swatchling") == 0) {
        if (const char *mark = std::getenv("HUNG_CLOSE_DISPLAY_MARK"))
            close(open(mark, O_WRONLY | O_CREAT, 0600));
        for (;;)
            pause();
    }
    using Close = int (*)(_XDisplay *);
    const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "XCloseDisplay"));
    return real ? real(display) : 0;
}
