/*
 * Runs zlib's streaming codec over a byte array and collects the output through a fixed 64 KiB
 * buffer. Both directions loop in the same way: Feed refills the input when zlib has consumed it,
 * one codec call fills the buffer, and the bytes made are appended to the result. Decompression
 * also enforces the output limit and tells truncated data from corrupt data.
 */
#include "framework/util/ZipHelper.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {
namespace {

constexpr std::size_t kOutChunk = 64 * 1024;

// Tops up zlib's input from the rest of the data, at most `chunk` bytes at a time.
void Feed(z_stream& zs, const std::uint8_t*& next, std::size_t& left, std::size_t chunk) {
  // Refills only when the previous piece is fully consumed, since replacing next_in earlier would
  // skip bytes.
  if (zs.avail_in == 0 && left > 0) {
    const std::size_t n = std::min({left, chunk, static_cast<std::size_t>(UINT_MAX)});
    zs.next_in = const_cast<Bytef*>(next);
    zs.avail_in = static_cast<uInt>(n);
    next += n;
    left -= n;
  }
}

}  // namespace

Bytes ZipHelper::Compress(std::span<const std::uint8_t> content, const ZipLimits& limits) {
  z_stream zs{};
  if (deflateInit(&zs, 9) != Z_OK) {
    throw std::runtime_error("Compress: deflateInit failed");
  }
  Bytes out;
  out.reserve(content.size() / 2 + 64);
  const std::uint8_t* next = content.data();
  std::size_t left = content.size();
  // A feedChunk of 0 is raised to 1, as empty pieces would never use up the input.
  const std::size_t chunk = std::max<std::size_t>(limits.feedChunk, 1);
  std::vector<std::uint8_t> buffer(kOutChunk);
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    Feed(zs, next, left, chunk);
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    // Finishing is asked for only once the last piece is in.
    rc = deflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&zs);
      throw std::runtime_error("Compress: deflate failed");
    }
    // avail_out is the room left, so the difference is what this call produced.
    out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - zs.avail_out));
  }
  deflateEnd(&zs);
  return out;
}

Bytes ZipHelper::Decompress(std::span<const std::uint8_t> content, const ZipLimits& limits) {
  return Decompress(content, 0, content.size(), limits);
}

Bytes ZipHelper::Decompress(std::span<const std::uint8_t> content, std::size_t offset, std::size_t count,
                            const ZipLimits& limits) {
  // Subtracting after the offset check avoids the wrap that offset + count could have. With 10
  // bytes, offset 4 and count 7, 7 > 6 throws.
  if (offset > content.size() || count > content.size() - offset) {
    throw std::out_of_range("Decompress: slice " + std::to_string(offset) + "+" + std::to_string(count) +
                            " outside " + std::to_string(content.size()) + " bytes");
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    throw std::runtime_error("Decompress: inflateInit failed");
  }
  // z_stream has no destructor, so the codec is released before throwing. The message is already a
  // copied string, so zs.msg may go away with it.
  auto fail = [&zs](const std::string& what) {
    inflateEnd(&zs);
    throw std::runtime_error("Decompress: " + what);
  };
  Bytes out;
  out.reserve(std::min(count, limits.maxOutput));
  const std::uint8_t* next = content.data() + offset;
  std::size_t left = count;
  const std::size_t chunk = std::max<std::size_t>(limits.feedChunk, 1);
  std::vector<std::uint8_t> buffer(kOutChunk);
  for (;;) {
    Feed(zs, next, left, chunk);
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t made = buffer.size() - zs.avail_out;
    // Checked before appending, so out never exceeds the limit and the subtraction cannot wrap.
    // With a limit of 100000 and 65536 bytes made, 34464 more still pass and 34465 fail.
    if (made > limits.maxOutput - out.size()) {
      fail("the data inflates past the limit of " + std::to_string(limits.maxOutput) + " bytes");
    }
    out.insert(out.end(), buffer.data(), buffer.data() + made);
    // The stream's own end marker stops the loop, so bytes after it are ignored.
    if (rc == Z_STREAM_END) {
      break;
    }
    // Spare output room with no input left means zlib is waiting for bytes that don't exist. A
    // full buffer proves nothing, because output may still be pending, so the loop goes round
    // again.
    const bool inputUsedUp = zs.avail_in == 0 && left == 0;
    if (inputUsedUp && (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_out != 0))) {
      fail("zlib stream ends early (truncated data)");
    }
    // Z_BUF_ERROR only means no progress in this call and isn't fatal by itself.
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      fail(std::string("not a valid zlib stream: ") + (zs.msg ? zs.msg : "invalid data"));
    }
  }
  inflateEnd(&zs);
  return out;
}

}  // namespace fw
