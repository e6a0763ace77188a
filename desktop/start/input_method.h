// The input method the toolkit is asked to load at its start.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace swatchling {

class PlatformFacts;

// While alive, the toolkit starts without an input method, which would
// load plugins (and on an ibus desktop ask a daemon over D-Bus) before the
// first paint: the program takes no text. Qt's X11 platform is told "none";
// its Wayland platform, which falls back to the compose plugin for a module
// it cannot make, is told nothing and uses the compositor's own text input.
// Restoring puts back the user's setting, unset or set, for whatever the
// environment is handed on to.
class InputMethodOff {
public:
    // Reads the platform Qt tries first from the facts, once it is chosen.
    explicit InputMethodOff(const PlatformFacts &facts);
    ~InputMethodOff();
    InputMethodOff(const InputMethodOff &) = delete;
    InputMethodOff &operator=(const InputMethodOff &) = delete;

    void Restore();

    // Where Qt looks for the input method to load: the one module, and the
    // list that later versions read first.
    static constexpr std::array<const char *, 2> kVariables = {"QT_IM_MODULE", "QT_IM_MODULES"};

private:
    std::array<std::optional<QByteArray>, kVariables.size()> userValues_;
    bool restored_ = false;
};

} // namespace swatchling
