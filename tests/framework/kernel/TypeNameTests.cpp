/*
 * Pins the text of type names at compile time and from typeid: the short form drops the type's own
 * namespace but keeps that of its template arguments.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "framework/kernel/TypeName.h"

namespace fw::sample {
struct Widget {
  // Makes Widget polymorphic, so typeid on a dereferenced Widget pointer yields the dynamic type,
  // Button.
  virtual ~Widget() = default;
};
struct Button : Widget {};
template <typename T>
struct Box {};
}  // namespace fw::sample

namespace {

TEST(TypeNameTest, CompileTimeAndRunTimeNames) {
  static_assert(fw::TypeName<fw::sample::Widget>() == "Widget");
  static_assert(fw::FullTypeName<fw::sample::Widget>() == "fw::sample::Widget");
  EXPECT_EQ(fw::TypeName<fw::sample::Box<fw::sample::Widget>>(), "Box<fw::sample::Widget>");
  EXPECT_EQ(fw::TypeName<int>(), "int");

  std::unique_ptr<fw::sample::Widget> button = std::make_unique<fw::sample::Button>();
  EXPECT_EQ(fw::RuntimeTypeName(typeid(*button)), "Button");
  EXPECT_EQ(fw::RuntimeFullTypeName(typeid(*button)), "fw::sample::Button");
  EXPECT_EQ(fw::RuntimeTypeName(typeid(fw::sample::Box<int>)), "Box<int>");
}

}  // namespace
