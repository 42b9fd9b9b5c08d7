/*
 * Loads the whole dump, takes the pixel layout from its header, checks format and length before
 * making the texture, then rebuilds each pixel and splits it by the header's colour masks; bad
 * input ends in a std::runtime_error naming the path, not in a null texture.
 */
#pragma once

// Reads the window image `xwd` writes (X Window Dump, ZPixmap, 24 or 32 bits a pixel) into a
// texture, bottom row first as the game's screenshots are.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace e2e {

inline std::shared_ptr<host::Texture> LoadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Header words are read most significant byte first, whatever byteOrder says of the pixels. A
  // file that did not open leaves b empty and throws here at word 0.
  auto word = [&](std::size_t i) {
    if (4 * i + 4 > b.size()) throw std::runtime_error(path + ": cut short in the header");
    return static_cast<std::uint32_t>(b[4 * i] << 24 | b[4 * i + 1] << 16 | b[4 * i + 2] << 8 | b[4 * i + 3]);
  };
  const std::uint32_t headerSize = word(0), format = word(2), width = word(4), height = word(5), byteOrder = word(7),
                      bitsPerPixel = word(11), bytesPerLine = word(12), masks[3] = {word(14), word(15), word(16)},
                      colours = word(19);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
    throw std::runtime_error(path + ": not a 24 or 32 bit ZPixmap dump");
  }
  // Pixels follow the header and a colour table of 12 bytes an entry: 107 + 12 * 256 = 3179.
  const std::size_t data = headerSize + 12u * colours;
  if (data + static_cast<std::size_t>(bytesPerLine) * height > b.size()) throw std::runtime_error(path + ": cut short");
  auto tex = std::make_shared<host::Texture>(static_cast<int>(width), static_cast<int>(height));
  const std::uint32_t step = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &b[data + y * bytesPerLine + x * step];
      std::uint32_t v = 0;
      // With byteOrder 0 the bytes 30 20 10 00 (hex) give 0x00102030; otherwise the first byte is
      // the highest.
      for (std::uint32_t k = 0; k < step; ++k) v |= static_cast<std::uint32_t>(p[k]) << (byteOrder == 0 ? 8 * k : 8 * (step - 1 - k));
      std::uint8_t c[3];
      for (int i = 0; i < 3; ++i) {
        // Mask 0xFF00 gives shift 8, so 0x102030 yields 0x20. The zero test keeps an empty mask
        // from looping forever.
        int shift = 0;
        while (masks[i] != 0 && ((masks[i] >> shift) & 1u) == 0) ++shift;
        c[i] = static_cast<std::uint8_t>((v & masks[i]) >> shift);
      }
      tex->SetPixel32(static_cast<int>(x), static_cast<int>(height - 1 - y), host::Color32(c[0], c[1], c[2], 255));
    }
  }
  return tex;
}

}  // namespace e2e
