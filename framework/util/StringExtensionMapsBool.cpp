/*
 * Explicitly instantiates MapOf for bool, emitting its code in this unit.
 */
#include "framework/util/StringExtensionMaps.h"

namespace fw::string_maps {
template std::any MapOf<bool>(std::string_view, Kind);
}  // namespace fw::string_maps
