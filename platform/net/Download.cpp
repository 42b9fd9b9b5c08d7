#include "platform/net/Download.h"

#include "platform/net/Curl.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

namespace host {
namespace {

struct Transfer {
  DownloadRequest::State* state;
  CURL* easy;
  std::int64_t resumeFrom = 0;
  bool receiverStopped = false;
  // The current header block names a content encoding: its length is of the encoded bytes.
  bool encoded = false;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  }
  return true;
}

// A Content-Encoding other than identity: libcurl decodes the body, so its length is unknown.
bool NamesAnEncoding(std::string_view line) {
  constexpr std::string_view name = "content-encoding:";
  if (!StartsWithNoCase(line, name)) return false;
  std::string_view value = line.substr(name.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
  return !value.empty() && !StartsWithNoCase(value, "identity");
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (length == 0) {
    return 0;
  }
  try {
    if (!transfer->state->receiver->ReceiveData(data, length)) {
      transfer->receiverStopped = true;
      return 0;
    }
  } catch (const std::exception& e) {
    transfer->receiverStopped = true;
    std::lock_guard guard(transfer->state->mutex);
    transfer->state->receiverError = e.what();
    return 0;
  }
  transfer->state->downloaded.fetch_add(static_cast<std::int64_t>(length), std::memory_order_relaxed);
  return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  const std::string_view line(data, length);
  if (StartsWithNoCase(line, "HTTP/")) transfer->encoded = false;
  if (NamesAnEncoding(line)) transfer->encoded = true;
  // The blank line ends a header block; redirects give several blocks, the last one counts.
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    transfer->state->status = status;
    curl_off_t contentLength = -1;
    curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    if (status >= 200 && status < 300 && contentLength >= 0 && !transfer->encoded) {
      // A resumed body is the rest of the resource: the length announced is the whole.
      if (status == 206) contentLength += transfer->resumeFrom;
      transfer->state->contentLength = static_cast<std::int64_t>(contentLength);
      try {
        transfer->state->receiver->ReceiveContentLengthHeader(static_cast<std::uint64_t>(contentLength));
      } catch (const std::exception& e) {
        transfer->receiverStopped = true;
        std::lock_guard guard(transfer->state->mutex);
        transfer->state->receiverError = e.what();
        return 0;
      }
    }
  }
  return length;
}

void Finish(DownloadRequest::State& state, DownloadErrorKind kind, std::string error) {
  {
    std::lock_guard guard(state.mutex);
    state.kind = kind;
    state.error = std::move(error);
  }
  state.done.store(true, std::memory_order_release);
}

// One pass of the transfer through the multi handle; false when it was cancelled.
bool Perform(DownloadRequest::State& state, CURL* easy, CURLM* multi, CURLcode& code) {
  curl_multi_add_handle(multi, easy);
  code = CURLE_OK;
  bool cancelled = false;
  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      break;
    }
    if (state.cancel.load()) {
      cancelled = true;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  if (!cancelled) {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
      }
    }
  }
  {
    std::lock_guard guard(state.mutex);
    curl_multi_remove_handle(multi, easy);
  }
  return !cancelled;
}

void Run(std::shared_ptr<DownloadRequest::State> state, std::string url, DownloadOptions options, CURL* easy,
         CURLM* multi, std::unique_ptr<char[]> errorBufferOwner) {
  char* errorBuffer = errorBufferOwner.get();
  Transfer transfer{state.get(), easy, std::max<std::int64_t>(options.resumeFrom, 0)};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  if (options.stallTimeout.count() > 0) {
    // Less than a byte a second for the whole stall time, from the request on (so a server that
    // accepts and never answers counts too), is a time-out.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max<long long>(1, options.stallTimeout.count() / 1000)));
  }
  // An error status fails before any of its body reaches the receiver.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(transfer.resumeFrom));

  CURLcode code = CURLE_OK;
  bool cancelled = !Perform(*state, easy, multi, code);
  if (!cancelled && code == CURLE_RANGE_ERROR && transfer.resumeFrom > 0 && !transfer.receiverStopped) {
    // The server sends only whole bodies: start again from the first byte if the receiver can.
    bool restart = false;
    try {
      restart = state->receiver->Restart();
    } catch (const std::exception& e) {
      transfer.receiverStopped = true;
      std::lock_guard guard(state->mutex);
      state->receiverError = e.what();
    }
    if (restart) {
      transfer.resumeFrom = 0;
      state->downloaded = 0;
      state->contentLength = -1;
      errorBuffer[0] = '\0';
      curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
      cancelled = !Perform(*state, easy, multi, code);
    }
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  state->status = status;
  {
    std::lock_guard guard(state->mutex);
    curl_multi_cleanup(multi);
    state->multi = nullptr;
  }
  curl_easy_cleanup(easy);

  const std::string curlText = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  if (cancelled) {
    return Finish(*state, DownloadErrorKind::Cancelled, "Download cancelled");
  }
  if (transfer.receiverStopped) {
    std::string why;
    {
      std::lock_guard guard(state->mutex);
      why = state->receiverError;
    }
    return Finish(*state, DownloadErrorKind::Receiver, "Receiver failed: " + (why.empty() ? "stopped the transfer" : why));
  }
  if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && (status < 200 || status >= 300))) {
    return Finish(*state, DownloadErrorKind::Http, "HTTP error " + std::to_string(status));
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    return Finish(*state, DownloadErrorKind::Timeout, "Timeout: " + curlText);
  }
  if (code != CURLE_OK) {
    return Finish(*state, DownloadErrorKind::Network, "Network error: " + curlText);
  }
  try {
    state->receiver->CompleteContent();
  } catch (const std::exception& e) {
    return Finish(*state, DownloadErrorKind::Receiver, std::string("Receiver failed: ") + e.what());
  }
  Finish(*state, DownloadErrorKind::None, {});
}

}  // namespace

std::shared_ptr<DownloadRequest> DownloadRequest::Start(std::string url, std::shared_ptr<DownloadReceiver> receiver,
                                                        DownloadOptions options) {
  std::shared_ptr<DownloadRequest> request(new DownloadRequest());
  request->state_ = std::make_shared<State>();
  auto& state = *request->state_;
  state.receiver = std::move(receiver);
  if (!state.receiver) {
    Finish(state, DownloadErrorKind::Receiver, "Receiver failed: no receiver");
    return request;
  }
  if (url.empty()) {
    Finish(state, DownloadErrorKind::Network, "Network error: empty url");
    return request;
  }
  // The handle keeps a pointer to its error buffer, which therefore lives as long as the worker.
  auto errorBuffer = std::make_unique<char[]>(CURL_ERROR_SIZE);
  CURL* easy = net::NewEasy(errorBuffer.get(), options.maxRedirects);
  CURLM* multi = easy != nullptr ? curl_multi_init() : nullptr;
  if (easy == nullptr || multi == nullptr) {
    if (easy != nullptr) curl_easy_cleanup(easy);
    Finish(state, DownloadErrorKind::Network, "Network error: curl could not start");
    return request;
  }
  state.multi = multi;
  request->worker_ = std::thread([state = request->state_, url = std::move(url), options = std::move(options), easy, multi,
                                  errorBuffer = std::move(errorBuffer)]() mutable {
    auto onEnd = options.onEnd;
    Run(std::move(state), std::move(url), std::move(options), easy, multi, std::move(errorBuffer));
    if (onEnd) onEnd();
  });
  return request;
}

DownloadRequest::~DownloadRequest() {
  Cancel();
  if (worker_.joinable()) {
    if (worker_.get_id() == std::this_thread::get_id()) {
      worker_.detach();
    } else {
      worker_.join();
    }
  }
}

DownloadErrorKind DownloadRequest::ErrorKind() const {
  std::lock_guard guard(state_->mutex);
  return state_->kind;
}

std::string DownloadRequest::Error() const {
  std::lock_guard guard(state_->mutex);
  return state_->error;
}

void DownloadRequest::Cancel() {
  state_->cancel = true;
  std::lock_guard guard(state_->mutex);
  if (state_->multi != nullptr) {
    curl_multi_wakeup(static_cast<CURLM*>(state_->multi));
  }
}

void DownloadRequest::Wait() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
    worker_.join();
  }
}

HeadResult HttpHead(const std::string& url, std::chrono::milliseconds timeout) {
  HeadResult result;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* easy = net::NewEasy(errorBuffer, 5);
  if (easy == nullptr) {
    result.error = "Network error: curl could not start";
    return result;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  const CURLcode code = curl_easy_perform(easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  curl_off_t length = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  result.contentLength = length;
  if (code != CURLE_OK) {
    result.error = "Network error: " + (errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code)));
  } else if (result.status >= 400) {
    result.error = "HTTP error " + std::to_string(result.status);
  }
  curl_easy_cleanup(easy);
  return result;
}

}  // namespace host
