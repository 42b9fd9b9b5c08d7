#pragma once

// Loading art into a window's images: the load goes through the view's resources, and what
// arrives after the view or the image went is dropped.

#include <cstdint>
#include <string>

#include "framework/kernel/KTask.h"
#include "framework/ui/View.h"
#include "platform/ui/Image.h"

namespace game {

// Sets the sprite at `path` on `image`; false, with the error logged, when the load failed, and
// false without a load for an empty path. With `latest`, only the newest load of that slot is
// shown (an older, slower one must not win); the slot lives as long as the view.
// With `Reveal::OnArrival` the image, kept clear until then (no white box), turns opaque when its
// sprite comes.
enum class Reveal { No, OnArrival };
fw::KTask<bool> LoadSprite(fw::View& view, std::string path, host::Image* image, std::uint64_t* latest = nullptr,
                           Reveal reveal = Reveal::No);
// The same for a texture on a raw image.
fw::KTask<bool> LoadIcon(fw::View& view, std::string path, host::RawImage* image);
// Runs a load without waiting for it (a task dropped unawaited would end with it).
fw::KVoid Detach(fw::KTask<bool> load);

}  // namespace game
