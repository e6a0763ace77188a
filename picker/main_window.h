// The program's one window: the palette above the Copy button, and the
// selection they share.
#pragma once

#include "swatch_grid.h"

#include <array>

#include <QPointF>
#include <QString>
#include <QWidget>

namespace swatchling {

class ColorButton;
class DrawingSurface;
class WindowSystem;

class frmMain : public QWidget {
    Q_OBJECT

public:
    // The window keeps to the rules of the desktop that `windowSystem`
    // stands for, which must outlive it.
    explicit frmMain(WindowSystem &windowSystem, QWidget *parent = nullptr);

    // Whether the selection follows the pointer; a click on the palette
    // flips it.
    bool TrackingEnabled() const { return trackingEnabled_; }
    // The swatch that Copy copies; kNoSwatch until the pointer first
    // crosses the palette, never again afterwards.
    SwatchNumber SelectedSwatch() const { return selectedSwatch_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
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

    WindowSystem &windowSystem_;
    DrawingSurface *pic;
    ColorButton *cmdCopy;
    bool trackingEnabled_ = false;
    SwatchNumber selectedSwatch_ = kNoSwatch;
    bool shownBefore_ = false;
    const Descriptions followedDescriptions_;
    const Descriptions heldDescriptions_;
};

} // namespace swatchling
