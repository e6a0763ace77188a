#include "main_window.h"

#include "accessibility.h"
#include "app_icon.h"
#include "clipboard.h"
#include "color_button.h"
#include "drawing_surface.h"
#include "look.h"
#include "palette_drawing.h"
#include "pointer_arrival.h"
#include "qt_text.h"
#include "swatch_at.h"
#include "window_rules.h"

#include <QWindow>

#include <utility>

namespace swatchling {

frmMain::frmMain(WindowSystem &windowSystem, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      windowSystem_(windowSystem), pic(new DrawingSurface(this)),
      cmdCopy(new ColorButton(ToQString(kCopyCaption), this)),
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

// The window system's window exists from the first show on; from then on
// it keeps to the desktop's rules, and is drawn again whenever the window
// system shows it anew.
void frmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!std::exchange(shownBefore_, true) && windowHandle()) {
        KeepWindowRules(windowSystem_, *windowHandle(), size(), [this] { Paint(); });
        KeepPointerArrivals(*windowHandle(), [this] { return PointerPlaceOn(windowSystem_); });
    }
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
        const Swatch &swatch = SwatchOf(*GridCellOf(n));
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
    cmdCopy->SetBackColor(kCopyPressedColor);
}

void frmMain::cmdCopy_MouseMove()
{
    cmdCopy->SetBackColor(kCopyHoverColor);
}

void frmMain::cmdCopy_MouseUp()
{
    cmdCopy->SetBackColor(kCopyHoverColor);
    CopySelection();
}

void frmMain::ResetCopyHover()
{
    if (cmdCopy->BackColor() == kCopyHoverColor)
        cmdCopy->SetBackColor(kButtonFace);
}

void frmMain::CopySelection()
{
    if (const auto text = CopyTextOf(selectedSwatch_))
        Clipboard::SetText(*text);
}

} // namespace swatchling
