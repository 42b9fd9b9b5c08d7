#pragma once

// Content folders, a scrambling hook pair and loopback content servers for the package tests.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>
#include <string>
#include <thread>

#include <httplib.h>
#include <unistd.h>

#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"
#include "tests/common/Files.h"
#include "tests/common/LoopbackServer.h"

namespace assets_test {

namespace fs = std::filesystem;

using testing_support::FreshDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Mixes the head of a bundle with its name (the builder's scrambler) and reads it back.
inline std::uint8_t Key(const std::string& name, std::size_t p) {
  return static_cast<std::uint8_t>((static_cast<unsigned char>(name[p % name.size()]) + p) % 256);
}
inline std::size_t Head(const std::string& name) { return name.size() > 100 ? name.size() : 100; }

class UnscrambleStream : public host::FileStream {
 public:
  UnscrambleStream(const std::string& path, std::string name) : FileStream(path), name_(std::move(name)) {}
  int Read(std::uint8_t* array, int offset, int count) override {
    int n = FileStream::Read(array, offset, count);
    for (int j = 0; j < n; ++j) {
      std::size_t p = read_ + static_cast<std::size_t>(j);
      if (p < Head(name_)) array[offset + j] ^= Key(name_, p);
    }
    read_ += static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::string name_;
  std::size_t read_ = 0;
};

class Scrambler : public host::IEncryptionServices, public host::IDecryptionServices {
 public:
  host::EncryptResult Encrypt(const host::EncryptFileInfo& info) override {
    host::EncryptResult r;
    r.LoadMethod = host::EBundleLoadMethod::LoadFromStream;
    r.EncryptedData = host::ReadFileBytes(info.FilePath);
    if (r.EncryptedData.size() > Head(info.BundleName)) {
      for (std::size_t i = 0; i < Head(info.BundleName); ++i) r.EncryptedData[i] ^= Key(info.BundleName, i);
    }
    return r;
  }
  std::uint64_t LoadFromFileOffset(const host::DecryptFileInfo& info) override {
    return info.BundleName.size();
  }
  std::vector<std::uint8_t> LoadFromMemory(const host::DecryptFileInfo&) override {
    throw std::logic_error("not implemented");
  }
  std::unique_ptr<host::FileStream> LoadFromStream(const host::DecryptFileInfo& info) override {
    ++streams;
    return std::make_unique<UnscrambleStream>(info.FilePath, info.BundleName);
  }
  std::uint32_t GetManagedReadBufferSize() override { return 0; }
  int streams = 0;
};

// A loopback content server for one package folder under "/CDN/LinuxPlayer/v1.0". `alter` may
// change what it sends for a file name (a corrupt server).
class ContentServer {
 public:
  using Alter = std::function<void(const std::string& file, std::string& body)>;
  explicit ContentServer(fs::path root, Alter alter = {}) : root_(std::move(root)), alter_(std::move(alter)) {
    server_.Routes().Get(R"(/CDN/LinuxPlayer/v1\.0/([^/]+))",
                [this](const httplib::Request& req, httplib::Response& res) {
                  std::string file = req.matches[1];
                  ++requests;
                  fs::path p = root_ / file;
                  if (!fs::exists(p)) {
                    res.status = 404;
                    return;
                  }
                  std::string body = ReadFile(p);
                  if (alter_) alter_(file, body);
                  if (!file.starts_with("assets_res_")) {
                    res.set_content(body, "application/octet-stream");
                    return;
                  }
                  {
                    std::lock_guard lock(rangesMutex);
                    ranges.push_back(file + " " + req.get_header_value("Range"));
                  }
                  // Bundles go out piece by piece, so a test can slow them or cut the first one off.
                  const std::int64_t cutAt = dropFirstBundleAfter;
                  const bool cut = cutAt >= 0 && static_cast<std::int64_t>(body.size()) > cutAt &&
                                   req.get_header_value("Range").empty() && !dropped.exchange(true);
                  res.set_content_provider(
                      body.size(), "application/octet-stream",
                      [this, body, cut, cutAt](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                        if (cut && static_cast<std::int64_t>(offset) >= cutAt) return false;
                        std::size_t n = std::min<std::size_t>(length, 256);
                        if (cut) n = std::min<std::size_t>(n, static_cast<std::size_t>(cutAt) - offset);
                        if (slowPieceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowPieceMs));
                        return sink.write(body.data() + offset, n);
                      });
                });
    server_.Start();
  }
  std::string Base() const { return server_.Origin() + "/CDN/LinuxPlayer/v1.0"; }
  std::atomic<int> requests{0};
  // Bundle requests as "<file> <Range header>", in order.
  std::mutex rangesMutex;
  std::vector<std::string> ranges;
  // The first bundle response longer than this breaks off after this many bytes (-1: none does).
  std::atomic<std::int64_t> dropFirstBundleAfter{-1};
  std::atomic<bool> dropped{false};
  // A pause before every 256 bytes of a bundle.
  std::atomic<int> slowPieceMs{0};

 private:
  fs::path root_;
  Alter alter_;
  testing_support::LoopbackServer server_;
};

}  // namespace assets_test
