#include "framework/util/ZipHelper.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace fw {
namespace {

constexpr std::size_t kChunk = 1024;

}  // namespace

Bytes ZipHelper::Compress(std::span<const std::uint8_t> content) {
  z_stream zs{};
  if (deflateInit(&zs, 9) != Z_OK) {
    throw std::runtime_error("Compress: deflateInit failed");
  }
  Bytes out;
  out.reserve(content.size());
  zs.next_in = const_cast<Bytef*>(content.data());
  zs.avail_in = static_cast<uInt>(content.size());
  std::uint8_t buffer[kChunk];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = buffer;
    zs.avail_out = kChunk;
    rc = deflate(&zs, Z_FINISH);
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&zs);
      throw std::runtime_error("Compress: deflate failed");
    }
    out.insert(out.end(), buffer, buffer + (kChunk - zs.avail_out));
  }
  deflateEnd(&zs);
  return out;
}

Bytes ZipHelper::Decompress(std::span<const std::uint8_t> content) {
  return Decompress(content, 0, content.size());
}

Bytes ZipHelper::Decompress(std::span<const std::uint8_t> content, std::size_t offset, std::size_t count) {
  if (offset > content.size() || count > content.size() - offset) {
    throw std::out_of_range("Decompress: slice " + std::to_string(offset) + "+" + std::to_string(count) +
                            " outside " + std::to_string(content.size()) + " bytes");
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    throw std::runtime_error("Decompress: inflateInit failed");
  }
  Bytes out;
  out.reserve(content.size());
  zs.next_in = const_cast<Bytef*>(content.data() + offset);
  zs.avail_in = static_cast<uInt>(count);
  std::uint8_t buffer[kChunk];
  for (;;) {
    zs.next_out = buffer;
    zs.avail_out = kChunk;
    int rc = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (kChunk - zs.avail_out));
    if (rc == Z_STREAM_END) {
      break;
    }
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
      inflateEnd(&zs);
      throw std::runtime_error("Decompress: zlib stream ends early (truncated data)");
    }
    if (rc != Z_OK) {
      std::string why = zs.msg ? zs.msg : "invalid data";
      inflateEnd(&zs);
      throw std::runtime_error("Decompress: not a valid zlib stream: " + why);
    }
  }
  inflateEnd(&zs);
  return out;
}

}  // namespace fw
