/*
 * Computes MD5 digests through OpenSSL's EVP interface and returns them as hexadecimal text. Bytes
 * go into one EVP context through Update; FinishHex closes the digest and initialises the same
 * context again. The Md5Hex helpers use a hasher of their own per call, and Md5FileHex feeds one
 * in 64 KiB blocks, so memory use does not grow with the file.
 */
#include "platform/core/Md5.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace host {

struct Md5Hasher::Impl {
  EVP_MD_CTX* ctx = nullptr;
};

Md5Hasher::Md5Hasher() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  if (impl_->ctx == nullptr || EVP_DigestInit_ex(impl_->ctx, EVP_md5(), nullptr) != 1) {
    // A constructor that throws never reaches the destructor, so the context has to be freed here.
    EVP_MD_CTX_free(impl_->ctx);
    throw std::runtime_error("MD5 is not available");
  }
}

Md5Hasher::~Md5Hasher() { EVP_MD_CTX_free(impl_->ctx); }

void Md5Hasher::Update(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size());
}

void Md5Hasher::Update(std::string_view bytes) {
  Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Md5Hasher::FinishHex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(impl_->ctx, digest, &len);
  EVP_DigestInit_ex(impl_->ctx, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: the byte 0xAF gives 'a' (10), then 'f' (15).
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
  Md5Hasher h;
  h.Update(bytes);
  return h.FinishHex();
}

std::string Md5Hex(std::string_view bytes) {
  Md5Hasher h;
  h.Update(bytes);
  return h.FinishHex();
}

std::string Md5FileHex(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    if (error != nullptr) *error = "cannot open \"" + path + "\": " + std::strerror(errno);
    return {};
  }
  Md5Hasher h;
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) h.Update(std::span(buffer.data(), got));
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    if (error != nullptr) *error = "cannot read \"" + path + "\"";
    return {};
  }
  return h.FinishHex();
}

}  // namespace host
