// The program's one window: the palette above the Copy button, and the
// selection they share.
#pragma once

#include "swatch_grid.h"

#include <array>

#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace swatchling {

class ColorButton;
class DrawingSurface;
struct Frame;

class frmMain : public QWidget {
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);

    // Whether the selection follows the pointer; a click on the palette
    // flips it.
    bool TrackingEnabled() const { return trackingEnabled_; }
    // The swatch that Copy copies; kNoSwatch until the pointer first
    // crosses the palette, never again afterwards.
    SwatchNumber SelectedSwatch() const { return selectedSwatch_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceCentred(const Frame &frame);
    void Load();
    void Paint();
    void pic_MouseMove(QPointF position);
    void pic_Click();
    void cmdCopy_MouseDown();
    void cmdCopy_MouseMove();
    void cmdCopy_MouseUp();
    void ResetCopyHover();
    void CopySelection();
    void DescribeSelection();
    // Indexed by swatch number, kNoSwatch included.
    using Descriptions = std::array<QString, kLastSwatch + 1>;
    static Descriptions SelectionDescriptions(bool held);

    DrawingSurface *pic;
    ColorButton *cmdCopy;
    bool trackingEnabled_ = false;
    SwatchNumber selectedSwatch_ = kNoSwatch;
    bool shownBefore_ = false;
    bool framePending_ = false; // centred without the frame it got
    bool exposed_ = false;      // as the window system last reported
    bool reshownByUs_ = false;  // hidden and shown again by the program itself
    // The monitor it opened on, for centring again once the frame is known.
    QPointer<QScreen> placedOn_;
    bool leavingLargerState_ = false; // a maximised or full-screen state undone
    const Descriptions followedDescriptions_;
    const Descriptions heldDescriptions_;
};

} // namespace swatchling
