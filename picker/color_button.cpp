#include "color_button.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace swatchling {

namespace {

QColor ToQColor(RgbColor color)
{
    return QColor(color.red, color.green, color.blue);
}

// Caption colour that stays readable on a background of ours.
QColor CaptionOn(QColor background)
{
    return qGray(background.rgb()) > 127 ? QColor(Qt::black) : QColor(Qt::white);
}

// The font, or the largest smaller size of it whose line fits in the box: the
// style centres the caption's line in the box it is given, so the ink, which
// lies within the line, lies within the box.
QFont FontFitting(QFont font, const QString &text, QSizeF box, const QPaintDevice *device)
{
    const auto fits = [&] {
        const QFontMetricsF metrics(font, device);
        return metrics.height() <= box.height() && metrics.horizontalAdvance(text) <= box.width();
    };
    for (int step = 0; step < kCaptionShrinkSteps && !fits(); ++step) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * kCaptionShrinkFactor);
        else
            font.setPixelSize(std::max(1, font.pixelSize() - 1));
    }
    return font;
}

} // namespace

ColorButton::ColorButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setMouseTracking(true);
    setAutoDefault(false);
}

void ColorButton::SetBackColor(ButtonColor color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    update();
}

// The style draws the frame as usual, from the widget's own palette; a colour
// of ours then fills everything inside it, since styles differ in how far
// they honour a palette's button colour (some draw gradients, some ignore
// it). The bevel never sees a palette made for one paint: styles cache their
// drawings by palette, and a new palette on every hover would pile them up.
// The caption goes in the part of the face that the parent shows, which may
// cut the button's edge off, at the desktop's font where it fits there and
// smaller where it does not, leaving room for the shift of a pressed label.
void ColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    if (backColor_) {
        const QColor background = ToQColor(*backColor_);
        painter.fillRect(rect().adjusted(frame, frame, -frame, -frame), background);
        option.palette.setColor(QPalette::ButtonText, CaptionOn(background));
    }
    const QRect shown =
        parentWidget() ? rect() & parentWidget()->rect().translated(-pos()) : rect();
    const int shiftX = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
    const int shiftY = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
    option.rect = (rect().adjusted(frame, frame, -frame, -frame) & shown)
                      .adjusted(0, 0, -std::max(shiftX, 0), -std::max(shiftY, 0));
    painter.setFont(FontFitting(font(), text(), option.rect.size(), this));
    option.fontMetrics = painter.fontMetrics();
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

void ColorButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    emit mouseMoved();
}

// Every mouse button counts, not only the primary one, so each handler
// accepts the event after the base class has kept its own state up to date.
void ColorButton::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    event->accept();
    emit mouseDown(event->button());
}

void ColorButton::mouseMoveEvent(QMouseEvent *event)
{
    QPushButton::mouseMoveEvent(event);
    event->accept();
    emit mouseMoved();
}

void ColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    event->accept();
    emit mouseUp(event->button());
}

} // namespace swatchling
