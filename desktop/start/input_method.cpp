/*
 * Saves the input method variables, overrides them, and puts them back once.
 */
#include "start/input_method.h"

#include "start/platform_facts.h"

#include <QtGlobal>

#include <utility>

namespace swatchling {

InputMethodOff::InputMethodOff(const PlatformFacts &facts)
{
    const bool wayland = facts.WaylandFirst();
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        // An unset variable stays nullopt, apart from one set to empty, so Restore unsets it
        // again.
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
    // The destructor calls this again after an explicit Restore, and must not overwrite what was
    // set since.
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
