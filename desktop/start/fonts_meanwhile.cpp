/*
 * Fills Qt's font database from a second thread by asking for the families and dropping the
 * answer.
 */
#include "start/fonts_meanwhile.h"

#include <QFontDatabase>
#include <QStringList>

#include <system_error>

namespace swatchling {

std::jthread LoadFontsMeanwhile()
{
    try {
        return std::jthread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace swatchling
