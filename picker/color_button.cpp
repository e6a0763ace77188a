#include "color_button.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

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
void ColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (backColor_) {
        const QColor background = ToQColor(*backColor_);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        painter.fillRect(rect().adjusted(frame, frame, -frame, -frame), background);
        option.palette.setColor(QPalette::ButtonText, CaptionOn(background));
    }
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
