#include "platform/net/Http.h"

#include "platform/net/Curl.h"

#include <algorithm>

#include <memory>
#include <thread>

namespace host {
namespace {

struct Body {
  std::string* text;
  std::size_t limit;
  bool tooLarge = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  if (size * count > body->limit - std::min(body->limit, body->text->size())) {
    body->tooLarge = true;
    return 0;  // stops the transfer
  }
  body->text->append(data, size * count);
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
  HttpResult result;
  if (url.empty()) {
    result.error = "empty url";
    return result;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::unique_ptr<CURL, EasyDeleter> curl(net::NewEasy(errorBuffer, options.maxRedirects));
  if (!curl) {
    result.error = "curl_easy_init failed";
    return result;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  Body body{&result.body, options.maxBodyBytes};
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
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  }
  CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  if (body.tooLarge) {
    result.error = "the response body is larger than the limit of " + std::to_string(options.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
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
