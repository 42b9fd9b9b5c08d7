#pragma once

// Registers the framework's host components (recycling views, customised widgets, effects,
// listeners) as node-template kinds, with their template fields. Calling it again does no harm.

namespace fw {

void RegisterUIKinds();

}  // namespace fw
