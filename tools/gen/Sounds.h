#pragma once

// The game's sounds, synthesised: 16-bit mono PCM WAV at 22050 Hz under the keys the game plays
// them by (a ".mp3" key holds WAV bytes; the audio layer reads by content).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/Output.h"

namespace content_tools {

std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, int rate);
// Writes every sound; returns their keys.
std::vector<std::string> BuildSounds(Output& out);

}  // namespace content_tools
