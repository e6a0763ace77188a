// What Qt says while it starts, in its own words, where the start-up guard
// has no state of Qt's to ask instead: before the application object exists
// there is none, and Qt's Wayland platform ends the process right after its
// message. Each text is checked against the Qt the program is built with
// (desktop/tests/qt_messages_test.cpp).
#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

namespace swatchling {

enum class QtSays : std::uint8_t {
    // A platform plugin that is not installed: 'Could not find the Qt
    // platform plugin "wayland" in ""'.
    PluginMissing,
    // One that is there but cannot start: 'Could not load the Qt platform
    // plugin "xcb" in "" even though it was found.'
    PluginFailed,
    // Qt giving up on every platform it tried, with the list it has:
    // '... Available platform plugins are: xcb, wayland.'
    AvailablePlatforms,
    // Qt's Wayland platform, as its connection fails and it ends the
    // process: 'The Wayland connection broke. Did the Wayland compositor
    // die?', or '... experienced a fatal error: ...'.
    WaylandConnectionLost,
    // Qt's Wayland platform, where its start fails in a later step for want
    // of what the lost connection would have given (Qt 6.8: 'Loading shell
    // integration failed.'), in its logging category.
    WaylandStartFailed,
};

struct QtText {
    QtSays what;
    // Found anywhere in the message, case aside; "%1" stands for the
    // platform's name.
    std::string_view text;
};

inline constexpr std::array<QtText, 5> kQtTexts = {{
    {QtSays::PluginMissing, "could not find the qt platform plugin \"%1\""},
    {QtSays::PluginFailed, "could not load the qt platform plugin \"%1\""},
    {QtSays::AvailablePlatforms, "Available platform plugins are:"},
    {QtSays::WaylandConnectionLost, "The Wayland connection"},
    {QtSays::WaylandStartFailed, "failed"},
}};

// The logging category of the messages of Qt's Wayland platform.
inline constexpr char kWaylandCategory[] = "qt.qpa.wayland";

// The text Qt says it with, for a platform where it names one.
inline QString QtTextOf(QtSays what, const QByteArray &platform = {})
{
    for (const QtText &entry : kQtTexts)
        if (entry.what == what) {
            const QString text =
                QString::fromLatin1(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
            return text.contains(QLatin1String("%1")) ? text.arg(QLatin1String(platform)) : text;
        }
    return {};
}

// Whether a message is Qt saying it.
inline bool QtSaid(const QString &message, QtSays what, const QByteArray &platform = {})
{
    return message.contains(QtTextOf(what, platform), Qt::CaseInsensitive);
}

} // namespace swatchling
