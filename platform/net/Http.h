#pragma once

// HTTP text requests over libcurl, blocking or on a worker thread, and a reachability probe.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace host {

// Outcome of one request. A transport failure or an HTTP status of 400 and above is a failure:
// `error` then names what went wrong, and `body` still holds whatever the server sent (up to the
// body limit).
struct HttpResult {
  long status = 0;     // HTTP status code, 0 when no response arrived
  std::string body;    // response body as received
  std::string error;   // empty on success

  bool Ok() const { return error.empty(); }
};

struct HttpOptions {
  std::chrono::milliseconds timeout{15000};         // whole request, connection included
  std::chrono::milliseconds connectTimeout{5000};
  int maxRedirects = 5;
  // A longer body fails the request ("... larger than the limit ..."): it is all held in memory.
  std::size_t maxBodyBytes = 64u * 1024u * 1024u;
};

// Blocking GET of `url`; never throws for network or HTTP failures (they are in the result).
HttpResult HttpGetText(const std::string& url, const HttpOptions& options = {});

// Blocking POST of `body` with the given content type; failures are in the result, as for GET.
HttpResult HttpPostText(const std::string& url, const std::string& body, const std::string& contentType,
                        const HttpOptions& options = {});

// The same GET on a worker thread; `done` is called exactly once, on that worker thread. The
// callback must own everything it touches: the caller may be gone when it runs.
void HttpGetTextAsync(std::string url, HttpOptions options, std::function<void(HttpResult)> done);

// True when `url` answers at all (any HTTP status counts); false on any transport failure.
bool ProbeReachable(const std::string& url, std::chrono::milliseconds timeout = std::chrono::milliseconds{3000});

}  // namespace host
