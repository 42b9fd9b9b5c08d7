#pragma once

// A loopback HTTP server for download tests: fixed-size files with and without a length, an
// error status, a stalling response, one that never answers, a gzip body sent unasked and a
// connection dropped mid-body. Only 127.0.0.1.

#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/LoopbackServer.h"

namespace loopback {

// Byte i of every served file.
inline char ByteAt(std::size_t i) { return static_cast<char>('a' + (i * 7 + i / 997) % 26); }

inline std::string Gzip(const std::string& plain) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // 16: gzip wrapper
  std::string out(deflateBound(&zs, plain.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  zs.avail_in = static_cast<uInt>(plain.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

class FileServer {
 public:
  FileServer() {
    // /file/<n>: n bytes with a Content-Length.
    // HEAD requests reach the GET handlers too and get only the headers.
    server_.Routes().Get(R"(/file/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      ++(req.method == "HEAD" ? heads_ : requests_);
      const std::size_t size = std::stoull(req.matches[1]);
      if (size == 0) {
        res.set_content("", "application/octet-stream");
        return;
      }
      const int active = ++active_;
      for (int seen = maxActive_; active > seen && !maxActive_.compare_exchange_weak(seen, active);) {
      }
      res.set_content_provider(
          size, "application/octet-stream",
          [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::vector<char> block(std::min<std::size_t>(length, 256 * 1024));
            for (std::size_t i = 0; i < block.size(); ++i) block[i] = ByteAt(offset + i);
            return sink.write(block.data(), block.size());
          },
          [this](bool) { --active_; });
    });
    // /chunked/<n>: n bytes without a length.
    server_.Routes().Get(R"(/chunked/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      const std::size_t size = std::stoull(req.matches[1]);
      res.set_chunked_content_provider("application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= size) {
          sink.done();
          return true;
        }
        std::vector<char> block(std::min<std::size_t>(size - offset, 64 * 1024));
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = ByteAt(offset + i);
        return sink.write(block.data(), block.size());
      });
    });
    server_.Routes().Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = 404;
      res.set_content("no such file", "text/plain");
    });
    // Announces 1000 bytes, sends 100 and then nothing until the server stops.
    server_.Routes().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content_provider(1000, "application/octet-stream",
                               [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) {
                                   std::string head(100, 'x');
                                   return sink.write(head.data(), head.size());
                                 }
                                 while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 return false;
                               });
    });
    // Announces 100000 bytes and drops the connection after 30000.
    server_.Routes().Get("/drop", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content_provider(100000, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset >= 30000) return false;
                                 std::string part(10000, 'd');
                                 return sink.write(part.data(), part.size());
                               });
    });
    // The same without a length: the chunked stream breaks off.
    server_.Routes().Get("/dropchunked", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 30000) return false;
        std::string part(10000, 'd');
        return sink.write(part.data(), part.size());
      });
    });
    // /gzipped/<n>: the n bytes gzip-encoded whether or not the client asked for it.
    server_.Routes().Get(R"(/gzipped/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      std::string plain(std::stoull(req.matches[1]), '\0');
      for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = ByteAt(i);
      res.set_header("Content-Encoding", "gzip");
      res.set_content(Gzip(plain), "application/octet-stream");
    });
    // Accepts the request and never answers until the server stops.
    server_.Routes().Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("late", "text/plain");
    });
    server_.Routes().new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.Start();
  }
  // Lets a held "/silent" answer, so the server can stop.
  ~FileServer() { stopping_ = true; }
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  std::string Url(const std::string& path) const { return server_.Origin() + path; }
  int Requests() const { return requests_; }
  int Heads() const { return heads_; }
  // The most /file bodies served at the same time.
  int MaxActive() const { return maxActive_; }

 private:
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> heads_{0};
  std::atomic<int> active_{0};
  std::atomic<int> maxActive_{0};
  // Last, so it stops before the counters its handlers use go.
  testing_support::LoopbackServer server_;
};

}  // namespace loopback
