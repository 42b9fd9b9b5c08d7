#pragma once

// The error kinds the binding layer raises. what() names what was wrong.

#include <stdexcept>
#include <string>

namespace fw {

// A value of the wrong type was given where a typed one was expected.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Something needed was absent (a setter, an event, a value of a value type).
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument outside its range; ParamName() names the argument.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  ArgumentOutOfRangeError(std::string paramName, const std::string& message)
      : std::out_of_range(message + " (Parameter '" + paramName + "')"), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

// An absent argument; ParamName() names it.
class ArgumentNullException : public std::invalid_argument {
 public:
  explicit ArgumentNullException(std::string paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
        paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

}  // namespace fw
