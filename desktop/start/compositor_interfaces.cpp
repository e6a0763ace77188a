/*
 * Answers questions about a compositor by looking for one match between the names it announced and
 * a fixed list.
 */
#include "start/compositor_interfaces.h"

#include <algorithm>
#include <array>

namespace swatchling {

namespace {

// Interfaces through which a compositor offers to draw the frames.
constexpr std::array<std::string_view, 2> kFrameInterfaces = {
    "zxdg_decoration_manager_v1",
    "org_kde_kwin_server_decoration_manager",
};

// wlroots' interface and its standard successor.
constexpr std::array<std::string_view, 2> kDataControl = {
    "zwlr_data_control_manager_v1",
    "ext_data_control_manager_v1",
};

} // namespace

std::optional<bool>
CompositorInterfaces::OffersAny(std::span<const std::string_view> interfaces) const
{
    // Unknown stays apart from no: an empty list that was read gives false, a missing one gives
    // nothing.
    if (!names)
        return std::nullopt;
    // With the names wl_compositor and zxdg_decoration_manager_v1, DrawsFrames finds the second
    // and returns true.
    return std::any_of(names->cbegin(), names->cend(), [interfaces](const std::string &name) {
        return std::find(interfaces.begin(), interfaces.end(), name) != interfaces.end();
    });
}

std::optional<bool> CompositorInterfaces::DrawsFrames() const
{
    return OffersAny(kFrameInterfaces);
}

std::optional<bool> CompositorInterfaces::OffersDataControl() const
{
    return OffersAny(kDataControl);
}

} // namespace swatchling
