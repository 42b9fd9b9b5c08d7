#pragma once

// Reading the human-written descriptions: a JSON value with the file and member path it came
// from, so every refusal names both ("content/levels/house.json: strokes[1].points: ...").
// Geometry helpers turn the short shape forms into polylines in artboard pixels.

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/util/Json.h"
#include "tools/gen/Image.h"

namespace content_tools {

class DescError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Desc {
 public:
  Desc(const fw::JsonValue* v, std::string file, std::string path) : v_(v), file_(std::move(file)), path_(std::move(path)) {}
  static fw::JsonValue ReadFile(const std::string& file);

  [[noreturn]] void Fail(const std::string& why) const;
  // Refuses a member of this object that is not one of `known` (a misspelt member would
  // otherwise be read as absent and its default used), naming the near known one.
  void Members(const std::vector<std::string_view>& known) const;
  // The text when it is one of `allowed`; else refused with the allowed ones and the near one.
  std::string OneOf(const std::string& what, const std::vector<std::string_view>& allowed) const;
  bool Has(const std::string& key) const;
  Desc operator[](const std::string& key) const;  // fails when absent
  Desc At(std::size_t i) const;
  std::size_t Size() const;  // array length; fails when not an array
  bool IsArray() const { return v_ && v_->IsArray(); }
  double Number() const;
  double Number(const std::string& key, double fallback) const;
  int Int() const;
  int Int(const std::string& key, int fallback) const;
  std::string String() const;
  std::string String(const std::string& key, const std::string& fallback) const;
  bool Bool(const std::string& key, bool fallback) const;
  Vec2 Point() const;  // [x, y]
  std::vector<Vec2> Points() const;
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

 private:
  const fw::JsonValue* v_;
  std::string file_, path_;
};

// A shape of a description: "points" (+ "closed"), "curve" (smooth through its points,
// + "closed"), "circle" [cx, cy, r], "ellipse" [cx, cy, rx, ry] (both closed, starting at
// "from" degrees, 90 = top, going clockwise on screen), "arc" [cx, cy, r, from, to] (open),
// "rect" [x, y, w, h] (closed, from the top-left corner clockwise), "star" and "flower"
// [cx, cy, outer r, inner r, points] (closed, first tip at "from").
// A text the game will draw, with where it was written, for the font check.
struct TextUse {
  std::string where;  // "<file>: <member>"
  std::string text;
};

// A number whichever form the text gave it (1, 1.0, 1e0); nullopt when it is no number.
std::optional<double> NumberOf(const fw::JsonValue& v);
// The candidate nearest to `word` (spelling or letter case), or empty when none is near.
std::string NearestName(std::string_view word, const std::vector<std::string_view>& candidates);
// "a, b or c".
std::string ListOf(const std::vector<std::string_view>& names);

// The members every shape may carry.
// Shape members plus the given ones.
std::vector<std::string_view> WithShape(std::initializer_list<std::string_view> more = {});

struct Shape {
  std::vector<Vec2> pts;  // closed shapes repeat their first point at the end
  bool closed = false;
};
Shape ReadShape(const Desc& d);
// The outline of a closed shape, first point not repeated.
std::vector<Vec2> Ring(const Shape& s);

}  // namespace content_tools
