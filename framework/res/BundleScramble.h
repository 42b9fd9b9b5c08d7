#pragma once

// The bundle scrambling routine: the head of a bundle file is mixed with a key stream made from
// the bundle's own name, so no key is stored anywhere. Standard library only, so the content
// builder can link it without the rest of the framework.
//
// Format: N the bundle name, L its length in UTF-16 code units, T = HeadLength(L) (L above 100,
// else 100). A file longer than T bytes has byte p < T stored as plain XOR ((N[p mod L] + p) mod
// 256); every later byte is plain. A file of at most T bytes is stored plain.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fw::BundleScramble {

// Head length T for a name of `nameLength` code units.
int CalcEncryptOffset(int nameLength);

// The UTF-16 code units of a UTF-8 bundle name (the unit the key stream is made of); an
// invalid UTF-8 byte counts as one unit of its own value so every name gives a key stream.
std::u16string NameUnits(std::string_view utf8Name);

// Whether a file of `fileLength` bytes is stored scrambled under a name of `nameLength` units.
bool IsScrambled(std::int64_t fileLength, int nameLength);

// XORs `bytes`, which sit at file position `filePosition`, with the key stream wherever the
// position is below the head length. Applying it twice restores the input. An empty name
// leaves the bytes as they are.
void MixHead(std::span<std::uint8_t> bytes, std::int64_t filePosition, const std::u16string& nameUnits);

// Scrambles a whole bundle file in place (nothing happens to a file of at most T bytes).
void ScrambleFile(std::span<std::uint8_t> file, std::string_view bundleName);

// Reverses ScrambleFile on a whole file.
inline void UnscrambleFile(std::span<std::uint8_t> file, std::string_view bundleName) {
  ScrambleFile(file, bundleName);
}

}  // namespace fw::BundleScramble
