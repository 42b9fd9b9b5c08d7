/*
 * Explicitly instantiates MapOf for std::int8_t, emitting its code in this unit.
 */
#include "framework/util/StringExtensionMaps.h"

namespace fw::string_maps {
template std::any MapOf<std::int8_t>(std::string_view, Kind);
}  // namespace fw::string_maps
