#pragma once

// The one MD5 of the tree: of bytes, fed in pieces, or of a whole file. Digests are 32
// lower-case hexadecimal digits.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace host {

class Md5Hasher {
 public:
  Md5Hasher();
  ~Md5Hasher();
  Md5Hasher(const Md5Hasher&) = delete;
  Md5Hasher& operator=(const Md5Hasher&) = delete;

  void Update(std::span<const std::uint8_t> bytes);
  void Update(std::string_view bytes);
  // Ends the digest; the hasher starts over afterwards.
  std::string FinishHex();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Md5Hex(std::string_view bytes);
// Empty when the file cannot be opened or read to its end; `error` then says why.
std::string Md5FileHex(const std::string& path, std::string* error = nullptr);

}  // namespace host
