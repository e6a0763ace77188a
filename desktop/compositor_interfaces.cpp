#include "compositor_interfaces.h"

#include <algorithm>

namespace swatchling {

std::optional<bool>
CompositorInterfaces::OffersAny(std::span<const std::string_view> interfaces) const
{
    if (!names)
        return std::nullopt;
    return std::any_of(names->cbegin(), names->cend(), [interfaces](const std::string &name) {
        return std::find(interfaces.begin(), interfaces.end(), name) != interfaces.end();
    });
}

} // namespace swatchling
