#include "framework/kernel/KTask.h"

#include <cstdio>

namespace fw {

namespace {

void WriteUnhandled(const std::exception_ptr& error, const char* where) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown exception\n", where);
  }
}

}  // namespace

namespace detail {

KTaskFrames::Closer::~Closer() {
  Lists& lists = lists_;
  lists.closed = true;
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (Node* node = lists.head[c]) {
      lists.head[c] = node->next;
      ::operator delete(node);
    }
    lists.count[c] = 0;
  }
}

}  // namespace detail

KTaskExceptionHandlerList::HandlerId KTaskExceptionHandlerList::Add(Handler handler) {
  const HandlerId id = ++nextId_;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

bool KTaskExceptionHandlerList::Remove(HandlerId id) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if (it->first == id) {
      handlers_.erase(it);
      return true;
    }
  }
  return false;
}

void KTaskExceptionHandlerList::Clear() { handlers_.clear(); }

void KTaskExceptionHandlerList::Invoke(std::exception_ptr error) const {
  if (!error) {
    return;
  }
  if (handlers_.empty()) {
    WriteUnhandled(error, "unhandled KTask exception");
    return;
  }
  // A handler may add or remove handlers; this call keeps to the list it started with.
  const auto handlers = handlers_;
  for (const auto& entry : handlers) {
    try {
      if (entry.second) {
        entry.second(error);
      }
    } catch (...) {
      WriteUnhandled(std::current_exception(), "KTask exception handler failed");
    }
  }
}

}  // namespace fw
