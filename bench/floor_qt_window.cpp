// The toolkit's floor for start-up: an empty Qt 6 window of Swatchling's
// size, with a 128 x 144 child that paints an image and a "Copy" button, and
// nothing else.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

class ImageArea : public QWidget {
public:
    explicit ImageArea(QWidget *parent) : QWidget(parent), image_(128, 144, QImage::Format_RGB32)
    {
        image_.fill(Qt::darkCyan);
        setGeometry(2, 2, 128, 144);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(132, 172);
    window.setWindowTitle(QStringLiteral("Floor"));
    new ImageArea(&window);
    auto *copy = new QPushButton(QStringLiteral("Copy"), &window);
    copy->setGeometry(0, 148, 133, 25);
    window.show();
    return application.exec();
}
