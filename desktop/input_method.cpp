#include "input_method.h"

#include "toolkit_start.h"

#include <QtGlobal>

#include <utility>

namespace swatchling {

InputMethodOff::InputMethodOff(int argc, char *argv[])
{
    const bool wayland = RequestedPlatform(argc, argv).startsWith("wayland");
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (qEnvironmentVariableIsSet(kVariables[i]))
            userValues_[i] = qgetenv(kVariables[i]);
        if (wayland)
            qunsetenv(kVariables[i]);
        else
            qputenv(kVariables[i], QByteArrayLiteral("none"));
    }
}

InputMethodOff::~InputMethodOff()
{
    Restore();
}

void InputMethodOff::Restore()
{
    if (std::exchange(restored_, true))
        return;
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (userValues_[i])
            qputenv(kVariables[i], *userValues_[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

} // namespace swatchling
