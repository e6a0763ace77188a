#include "main_window.h"

#include "accessibility.h"
#include "app_icon.h"
#include "clipboard.h"
#include "color_button.h"
#include "drawing_surface.h"
#include "look.h"
#include "palette_drawing.h"
#include "placement.h"
#include "qt_text.h"
#include "swatch_at.h"
#include "window_frame.h"
#include "window_gone.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace swatchling {

frmMain::frmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      pic(new DrawingSurface(this)), cmdCopy(new ColorButton(ToQString(kCopyCaption), this)),
      followedDescriptions_(SelectionDescriptions(false)),
      heldDescriptions_(SelectionDescriptions(true))
{
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ToQString(kWindowCaption));
    setWindowIcon(AppIcon());
    setFixedSize(kClientWidth, kClientHeight);

    pic->setObjectName(QStringLiteral("pic"));
    pic->move(0, 0);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setGeometry(kCopyLeft, kCopyTop, kCopyWidth, kCopyHeight);
    setTabOrder(pic, cmdCopy);

    setAccessibleName(ToQString(kWindowCaption));
    setAccessibleDescription(ToQString(kWindowDescription));
    pic->setAccessibleName(ToQString(kPaletteName));
    cmdCopy->setAccessibleName(ToQString(kCopyCaption));
    cmdCopy->setAccessibleDescription(ToQString(kCopyDescription));
    pic->setFocus();

    connect(pic, &DrawingSurface::mouseMoved, this, &frmMain::pic_MouseMove);
    connect(pic, &DrawingSurface::clicked, this, &frmMain::pic_Click);
    connect(pic, &DrawingSurface::surfaceLost, this, &frmMain::Paint);
    connect(cmdCopy, &ColorButton::mouseDown, this, &frmMain::cmdCopy_MouseDown);
    connect(cmdCopy, &ColorButton::mouseMoved, this, &frmMain::cmdCopy_MouseMove);
    connect(cmdCopy, &ColorButton::mouseUp, this, &frmMain::cmdCopy_MouseUp);

    Load();
    DescribeSelection();
}

void frmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(shownBefore_, true))
        return;

    QWindow *const window = windowHandle();
    if (window) {
        AskForMoveAndCloseFrame(*window);
        CloseWhenDestroyed(*window);
    }
    // Centred whole, with the frame it will get, on the monitor the person
    // starting it is at; where the frame is not known in time, the client
    // area until the frame is known. A manager that answers with no frame
    // may still frame the window once it maps it (mutter 48 does).
    const std::optional<Frame> frame = window ? ExpectedFrameMargins(*window) : Frame();
    framePending_ = !frame || frame->sides.isNull();
    placedOn_ = ScreenToOpenOn();
    PlaceCentred(frame.value_or(Frame()));
    // The toolkit's judgement that the window must be drawn again reaches us
    // through the window system's exposes.
    if (window)
        window->installEventFilter(this);
}

// A frame in device pixels places the window to the device pixel: where the
// toolkit's own pixels are larger, their nearest place alone could leave the
// window most of one of them off centre.
void frmMain::PlaceCentred(const Frame &frame)
{
    if (!placedOn_)
        return;
    // A new window may belong to another screen than the one it opens on;
    // placed on that one's area while it belongs to the other, Qt 6.8's
    // offscreen platform leaves it at (0,0).
    if (windowHandle() && windowHandle()->screen() != placedOn_)
        windowHandle()->setScreen(placedOn_);
    const QRect available = placedOn_->availableGeometry();
    if (!frame.inDevicePixels) {
        setGeometry(QRect(CentredClientPosition(available, size(), frame.sides), size()));
        return;
    }
    const ScreenPixels pixels{placedOn_->geometry().topLeft(), placedOn_->devicePixelRatio()};
    const QPoint device = CentredClientDevicePosition(available, size(), frame.sides, pixels);
    setGeometry(QRect(pixels.FromDevice(device), size()));
    if (pixels.ratio != 1 && windowHandle())
        MoveToDevicePosition(*windowHandle(), device);
}

// A window manager, a compositor or the toolkit's own title bar may put the
// window in a maximised or full-screen state whatever it asks; it goes back
// to the normal state at once, at its own size.
void frmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    constexpr Qt::WindowStates kLarger = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & kLarger)) {
        setWindowState(windowState() & ~kLarger);
        leavingLargerState_ = true;
        // A Wayland compositor may hold the window to the larger state's
        // size until it is drawn at that size, and end the program if it is
        // not (weston does); shown anew, the window starts in the normal
        // state, wherever the compositor places it. To the person using it
        // a window already on screen never went away, so what it showed
        // stays: the palette is not drawn afresh when it comes back.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            reshownByUs_ = exposed_;
            hide();
            show();
        }
    }
}

// A window manager that grants another client's resize whatever the size
// hints say (i3 does, for a floating window) is asked for the fixed size
// again, once the resize has been taken in; not on the way out of a larger
// state, where the manager brings the size back itself. At a scale the
// toolkit would also move it to the nearest place in its own pixels, off the
// device pixel it was placed on; the window system resizes it where it is.
void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize fixed(kClientWidth, kClientHeight);
    if (event->size() == fixed) {
        leavingLargerState_ = false;
        return;
    }
    QTimer::singleShot(0, this, [this, fixed] {
        if (leavingLargerState_ || size() == fixed)
            return;
        QWindow *const window = windowHandle();
        if (!window || window->devicePixelRatio() == 1 || !ResizeWhereItIs(*window, fixed))
            resize(fixed);
    });
}

// The window must be drawn again when the window system shows it after it
// was not shown: on first show and whenever it is mapped again, unless the
// program hid and showed it itself. An expose while it is already on screen
// (uncovered by another window) needs nothing: the toolkit puts its own copy
// of the window back on the screen.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Expose) {
        const bool exposed = windowHandle()->isExposed();
        if (exposed && !exposed_ && !std::exchange(reshownByUs_, false))
            Paint();
        exposed_ = exposed;
    }
    // A window manager that frames the window without saying so beforehand:
    // centred again as soon as it tells.
    if (framePending_ && (event->type() == QEvent::Expose || event->type() == QEvent::Move))
        if (const auto frame = FrameMargins(*windowHandle()); frame && !frame->sides.isNull()) {
            framePending_ = false;
            PlaceCentred(*frame);
        }
    return QWidget::eventFilter(watched, event);
}

void frmMain::Load()
{
    trackingEnabled_ = true;
}

void frmMain::Paint()
{
    DrawPalette(*pic);
}

void frmMain::pic_MouseMove(QPointF position)
{
    ResetCopyHover();

    if (!trackingEnabled_)
        return;
    const auto swatch =
        SwatchAt(static_cast<float>(position.x()), static_cast<float>(position.y()));
    if (!swatch)
        return;
    DrawPalette(*pic);
    DrawHighlight(*pic, *swatch);
    if (std::exchange(selectedSwatch_, *swatch) != *swatch)
        DescribeSelection();
}

// For screen readers, on a change of swatch or of tracking only: each change
// tells them anew. The texts are made once, so that a pointer move never
// formats or allocates.
void frmMain::DescribeSelection()
{
    const Descriptions &descriptions = trackingEnabled_ ? followedDescriptions_ : heldDescriptions_;
    pic->setAccessibleDescription(descriptions[static_cast<std::size_t>(selectedSwatch_)]);
}

frmMain::Descriptions frmMain::SelectionDescriptions(bool held)
{
    const QString mark = held ? ToQString(kHeldMark) : QString();
    Descriptions descriptions;
    descriptions[kNoSwatch] = ToQString(kNothingSelected) + mark;
    for (SwatchNumber n = kFirstSwatch; n <= kLastSwatch; ++n) {
        const Swatch &swatch = SwatchOf(*SwatchNumberOf(n));
        descriptions[static_cast<std::size_t>(n)] = ToQString(kSwatchDescription)
                                                        .arg(ToQString(FamilyName(swatch.family)))
                                                        .arg(swatch.level)
                                                        .arg(ToQString(swatch.copyText)) +
                                                    mark;
    }
    return descriptions;
}

void frmMain::pic_Click()
{
    trackingEnabled_ = !trackingEnabled_;
    DescribeSelection();
}

void frmMain::cmdCopy_MouseDown()
{
    cmdCopy->SetBackColor(CopyPressedColor);
}

void frmMain::cmdCopy_MouseMove()
{
    cmdCopy->SetBackColor(CopyHoverColor);
}

void frmMain::cmdCopy_MouseUp()
{
    cmdCopy->SetBackColor(CopyHoverColor);
    CopySelection();
}

void frmMain::ResetCopyHover()
{
    if (cmdCopy->BackColor() == CopyHoverColor)
        cmdCopy->SetBackColor(kButtonFace);
}

void frmMain::CopySelection()
{
    if (const auto text = CopyTextOf(selectedSwatch_))
        Clipboard::SetText(*text);
}

} // namespace swatchling
