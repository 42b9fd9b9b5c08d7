#include "platform/net/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>

namespace host {
namespace {

void EnsureCurlInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Performs one request; `headOnly` skips the body (used by the probe); a `post` body makes it a POST.
HttpResult Perform(const std::string& url, const HttpOptions& options, bool headOnly,
                   const std::string* post = nullptr, const std::string& contentType = {}) {
  EnsureCurlInit();
  HttpResult result;
  if (url.empty()) {
    result.error = "empty url";
    return result;
  }
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "curl_easy_init failed";
    return result;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  // Loopback never goes through a proxy, whatever the environment says.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  if (post != nullptr) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
    headers.reset(curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  }
  if (headOnly) {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  }
  CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  if (code != CURLE_OK) {
    result.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  } else if (result.status >= 400) {
    result.error = "HTTP status " + std::to_string(result.status);
  }
  return result;
}

}  // namespace

HttpResult HttpGetText(const std::string& url, const HttpOptions& options) {
  return Perform(url, options, false);
}

HttpResult HttpPostText(const std::string& url, const std::string& body, const std::string& contentType,
                        const HttpOptions& options) {
  return Perform(url, options, false, &body, contentType);
}

void HttpGetTextAsync(std::string url, HttpOptions options, std::function<void(HttpResult)> done) {
  std::thread([url = std::move(url), options, done = std::move(done)]() mutable {
    HttpResult result = Perform(url, options, false);
    if (done) {
      done(std::move(result));
    }
  }).detach();
}

bool ProbeReachable(const std::string& url, std::chrono::milliseconds timeout) {
  HttpOptions options;
  options.timeout = timeout;
  options.connectTimeout = timeout;
  HttpResult r = Perform(url, options, true);
  return r.status != 0;
}

}  // namespace host
