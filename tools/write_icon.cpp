// Writes the program's compiled-in icon as a PNG file, for the icon theme.
#include "app_icon.h"

#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_icon OUTPUT.png\n");
        return 2;
    }
    const QImage icon = swatchling::AppIconImage();
    if (icon.size() != QSize(32, 32) || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "write_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
