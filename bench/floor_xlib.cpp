// The window system's floor for pointer-to-pixels: raw Xlib, a 132 x 172
// window that puts a 128 x 144 image on the screen on every pointer motion,
// in a new colour each time, and does nothing else.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 132, 172,
                                              0, 0, WhitePixel(display, screen));
    XStoreName(display, window, "Floor");
    XSelectInput(display, window, ExposureMask | PointerMotionMask);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, const_cast<Atom *>(&deleteWindow), 1);

    constexpr int kWidth = 128, kHeight = 144;
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    XImage *image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                                 reinterpret_cast<char *>(pixels.data()), kWidth, kHeight, 32, 0);
    const GC gc = DefaultGC(display, screen);
    XMapWindow(display, window);

    std::uint32_t colour = 0x204060;
    const auto draw = [&] {
        for (auto &pixel : pixels)
            pixel = colour;
        colour = (colour + 0x030507) & 0xffffff;
        XPutImage(display, window, gc, image, 0, 0, 2, 2, kWidth, kHeight);
        XFlush(display);
    };
    while (true) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose || event.type == MotionNotify)
            draw();
        else if (event.type == ClientMessage &&
                 static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
            break;
    }
    image->data = nullptr; // the vector owns the pixels
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
