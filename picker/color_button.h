// A push button whose background colour can be set, and which reports every
// press, move and release of any mouse button.
#pragma once

#include "look.h"

#include <QPushButton>

namespace swatchling {

class ColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColorButton(const QString &text, QWidget *parent = nullptr);

    // Reads back exactly what was last set; kButtonFace is the system's own
    // button colour.
    ButtonColor BackColor() const { return backColor_; }
    void SetBackColor(ButtonColor color);

signals:
    void mouseDown(Qt::MouseButton button);
    // Also when the pointer arrives over the button, which some platforms
    // report as an enter and no motion.
    void mouseMoved();
    void mouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ButtonColor backColor_ = kButtonFace;
};

} // namespace swatchling
