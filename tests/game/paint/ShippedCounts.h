#pragma once

// How many pictures the build generated, read from its order tables when the test cases are
// made, so that every shipped picture is a case of its own however many an author adds. The test
// program relinks when the content is generated again, which lists the cases anew.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "framework/util/Json.h"

namespace paint_test {

// Entries of the order table `table` (under Assets/Res/Config/CustomConfig/), of its member
// `group` when the table is an object of orders.
inline int GeneratedOrderLength(const std::string& table, const std::string& group = "") {
  const std::string file = std::string(DRAWGAME_GENERATED_CONTENT) + "/Assets/Res/Config/CustomConfig/" + table;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error(file + ": cannot be read; build the content first");
  fw::JsonValue v = fw::JsonReader(text.str()).ReadValue();
  const fw::JsonValue* order = group.empty() ? &v : v.Find(group);
  if (order == nullptr || !order->IsArray()) throw std::runtime_error(file + ": no order " + group);
  return static_cast<int>(std::get<fw::JsonValue::Array>(order->Get()).size());
}

}  // namespace paint_test
