#pragma once

// The error kinds that travel inside results: general, not supported, time-out, cancellation,
// missing argument and object disposed; and the full text of an error for the log.

#include <exception>
#include <stdexcept>
#include <string>

namespace fw {

// A general failure with a message.
class AsyncError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TimeoutError : public std::runtime_error {
 public:
  TimeoutError() : std::runtime_error("The operation has timed out.") {}
  using std::runtime_error::runtime_error;
};

class OperationCanceledError : public std::runtime_error {
 public:
  OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
  using std::runtime_error::runtime_error;
};

// A required argument was absent; `ParamName()` names it.
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(std::string paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

// Use of an object after it was disposed; `ObjectName()` names it.
class ObjectDisposedError : public std::logic_error {
 public:
  explicit ObjectDisposedError(std::string objectName)
      : std::logic_error("Cannot access a disposed object. Object name: '" + objectName + "'."),
        objectName_(std::move(objectName)) {}
  const std::string& ObjectName() const { return objectName_; }

 private:
  std::string objectName_;
};

// "<type>: <message>" for an exception object; "unknown error" for anything else.
std::string FullErrorText(const std::exception_ptr& error);

// The message alone (what()), or empty for an absent error.
std::string ErrorMessage(const std::exception_ptr& error);

}  // namespace fw
