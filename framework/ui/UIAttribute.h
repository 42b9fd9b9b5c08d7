#pragma once

// The window layers and the attribute every view class is registered with.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "framework/kernel/TypeRegistry.h"

namespace fw {

enum class UILevel : std::int32_t { None = 0, Bg = 1, Common = 2, Pop = 3, Guide = 4, FullScreen = 5, Login = 6 };

// "Bg", "Common", ...; another value gives its number.
std::string UILevelName(UILevel level);

// The node template of a view class and how its windows behave. Value type.
class UIAttribute : public AttributeOf<UIAttribute> {
 public:
  UIAttribute(std::string path, bool isSingle, bool isMaskBottomView, bool isPool)
      : path_(std::move(path)), isSingle_(isSingle), isMaskBottomView_(isMaskBottomView), isPool_(isPool) {}
  const std::string& Path() const { return path_; }
  bool IsSingle() const { return isSingle_; }
  bool IsMaskBottomView() const { return isMaskBottomView_; }
  bool IsPool() const { return isPool_; }
  bool operator==(const UIAttribute&) const = default;

 private:
  std::string path_;
  bool isSingle_;
  bool isMaskBottomView_;
  bool isPool_;
};

// Misuse of a window in its present state ("The window has been destroyed", ...).
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A template that loads to nothing; what() is the template's path.
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fw
