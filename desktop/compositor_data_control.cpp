#include "compositor_data_control.h"

#include "compositor_interfaces.h"

#include <array>
#include <string_view>

namespace swatchling {

namespace {

// wlroots' interface and its standard successor.
constexpr std::array<std::string_view, 2> kDataControl = {
    "zwlr_data_control_manager_v1",
    "ext_data_control_manager_v1",
};

} // namespace

std::optional<bool> CompositorOffersDataControl()
{
    return ListCompositorInterfaces().OffersAny(kDataControl);
}

} // namespace swatchling
