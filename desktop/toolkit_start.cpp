#include "toolkit_start.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace swatchling {

namespace {

// The value after the last of an option, with one dash or two: the toolkit
// reads its options in order, and the last one given wins.
QByteArray ArgumentAfter(int argc, char *argv[], const char *option)
{
    QByteArray value;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0 ||
            (argv[i][0] == '-' && std::strcmp(argv[i] + 1, option) == 0))
            value = QByteArray(argv[++i]);
    return value;
}

} // namespace

QByteArray RequestedPlatform(int argc, char *argv[])
{
    const QByteArray named = ArgumentAfter(argc, argv, "-platform");
    return named.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : named;
}

QByteArray XDisplay(int argc, char *argv[])
{
    const QByteArray named = ArgumentAfter(argc, argv, "-display");
    return named.isEmpty() ? qgetenv("DISPLAY") : named;
}

void ExitStartFailed(const QString &line)
{
    std::fprintf(stderr, "swatchling: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace swatchling
