/*
 * Reads JSON descriptions and turns their short shape forms into polylines. ReadFile parses a file
 * into a value the caller keeps; a Desc then walks it by member or index, growing the path text as
 * it goes, so a refusal raised deep inside still names its place. Every refusal leaves through
 * Fail as a DescError. ReadShape builds on those accessors and hands its points to the sampling
 * helpers, and Ring strips the closing point again.
 */
#include "tools/gen/Desc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace content_tools {

// The value is returned to the caller, who must keep it alive while any Desc points into it.
// ExpectEnd refuses text left over after the first value, and a parse error is rethrown with the
// file name in front.
fw::JsonValue Desc::ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DescError(file + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  try {
    fw::JsonReader r(text);
    fw::JsonValue v = r.ReadValue();
    r.ExpectEnd();
    return v;
  } catch (const fw::JsonError& e) {
    throw DescError(file + ": " + e.what());
  }
}

// Always throws, so accessors that end in a call to it need no return value. At the top level the
// path is empty and the message is just the file and the reason.
void Desc::Fail(const std::string& why) const {
  throw DescError(file_ + ": " + (path_.empty() ? std::string() : path_ + ": ") + why);
}

bool Desc::Has(const std::string& key) const { return v_ && v_->Find(key) != nullptr; }

Desc Desc::operator[](const std::string& key) const {
  if (!v_ || !v_->IsObject()) Fail("expected an object");
  const fw::JsonValue* m = v_->Find(key);
  std::string p = path_.empty() ? key : path_ + "." + key;
  // The missing member gets a Desc with no value, only so that the message carries the full path,
  // as in "a.b: missing" rather than "a".
  if (m == nullptr) Desc(nullptr, file_, p).Fail("missing");
  return Desc(m, file_, p);
}

// Callers must first know that this is a list and that i is below Size(), as Points does; nothing
// is checked here.
Desc Desc::At(std::size_t i) const {
  const auto& a = std::get<fw::JsonValue::Array>(v_->Get());
  return Desc(&a[i], file_, path_ + "[" + std::to_string(i) + "]");
}

std::size_t Desc::Size() const {
  if (!IsArray()) Fail("expected a list");
  return std::get<fw::JsonValue::Array>(v_->Get()).size();
}

// The parser keeps whole numbers as signed or unsigned integers, so all three forms are tried.
// Integers beyond 2^53 may be rounded when they become a double.
std::optional<double> NumberOf(const fw::JsonValue& v) {
  if (auto* d = std::get_if<double>(&v.Get())) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v.Get())) return static_cast<double>(*i);
  if (auto* u = std::get_if<std::uint64_t>(&v.Get())) return static_cast<double>(*u);
  return std::nullopt;
}

double Desc::Number() const {
  if (v_) {
    if (std::optional<double> d = NumberOf(*v_)) return *d;
  }
  Fail("expected a number");
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is required, since tolower is undefined for negative values other
  // than EOF and char may be signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Levenshtein distance with a single row: row[j] is the cost of turning the first i letters of a
// into the first j of b. diag saves the upper-left cell before it is overwritten. Swapped letters
// cost two, so "form" and "from" are 2 apart.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string NearestName(std::string_view word, const std::vector<std::string_view>& candidates) {
  std::string w = Lower(word), best;
  // Near: one edit in a word of up to three letters, two in a longer one.
  std::size_t bestDistance = (word.size() <= 3 ? 1 : 2) + 1;
  for (std::string_view c : candidates) {
    std::size_t d = EditDistance(w, Lower(c));
    // The strict comparison makes the limit work and lets the earliest candidate win a tie. A
    // four-letter word starts at 3, so distance 2 is accepted and 3 is not.
    if (d < bestDistance) best = std::string(c), bestDistance = d;
  }
  return best;
}

std::string ListOf(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

// The views do not own their text, so names passed in must outlive the result, as string literals
// do. A form added to ReadShape has to be added here too, or Members will refuse it.
std::vector<std::string_view> WithShape(std::initializer_list<std::string_view> more) {
  std::vector<std::string_view> all(more);
  for (std::string_view m : {"points", "curve", "closed", "from", "circle", "ellipse", "arc", "rect", "star", "flower"}) {
    all.push_back(m);
  }
  return all;
}

// Stops at the first unknown member, and reports it under that member's own path.
void Desc::Members(const std::vector<std::string_view>& known) const {
  const auto* o = v_ ? std::get_if<fw::JsonValue::Object>(&v_->Get()) : nullptr;
  if (o == nullptr) Fail("expected an object");
  for (const auto& [key, value] : *o) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string near = NearestName(key, known);
    Desc(&value, file_, path_.empty() ? key : path_ + "." + key)
        .Fail("unknown member" + (near.empty() ? std::string() : "; did you mean \"" + near + "\"?") +
              " The members here are " + ListOf(known) + ".");
  }
}

std::string Desc::OneOf(const std::string& what, const std::vector<std::string_view>& all) const {
  std::string s = String();
  // The match is exact, letter case included. A word that differs only in case is refused, but
  // gets the right spelling as its suggestion.
  if (std::find(all.begin(), all.end(), s) != all.end()) return s;
  std::string near = NearestName(s, all);
  Fail("\"" + s + "\" is no " + what + "; use " + ListOf(all) +
       (near.empty() ? std::string() : " (did you mean \"" + near + "\"?)"));
}

// The fallback stands in for an absent member only; one that is present with the wrong type is
// still refused. The other accessors with a fallback work the same way.
double Desc::Number(const std::string& key, double fallback) const { return Has(key) ? (*this)[key].Number() : fallback; }

int Desc::Int() const {
  double d = Number();
  // Judges the value and not its spelling: 3.0 passes as 3, while 3.5 is refused.
  if (d != std::floor(d)) Fail("expected a whole number");
  return static_cast<int>(d);
}

int Desc::Int(const std::string& key, int fallback) const { return Has(key) ? (*this)[key].Int() : fallback; }

std::string Desc::String() const {
  if (v_) {
    if (auto* s = std::get_if<std::string>(&v_->Get())) return *s;
  }
  Fail("expected a text");
}

std::string Desc::String(const std::string& key, const std::string& fallback) const {
  return Has(key) ? (*this)[key].String() : fallback;
}

bool Desc::Bool(const std::string& key, bool fallback) const {
  if (!Has(key)) return fallback;
  Desc d = (*this)[key];
  if (auto* b = std::get_if<bool>(&d.v_->Get())) return *b;
  d.Fail("expected true or false");
}

Vec2 Desc::Point() const {
  if (Size() != 2) Fail("expected a point [x, y]");
  return {At(0).Number(), At(1).Number()};
}

std::vector<Vec2> Desc::Points() const {
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < Size(); ++i) out.push_back(At(i).Point());
  return out;
}

namespace {

std::vector<double> Numbers(const Desc& d, std::size_t count) {
  if (d.Size() != count) d.Fail("expected " + std::to_string(count) + " numbers");
  std::vector<double> v;
  for (std::size_t i = 0; i < count; ++i) v.push_back(d.At(i).Number());
  return v;
}

constexpr double kDeg = std::numbers::pi / 180.0;

// Gives steps + 1 points, both ends included, so a full turn ends where it began, up to rounding.
// y is subtracted because it grows downwards on the artboard: from 90 with a negative sweep starts
// at the top and runs clockwise.
std::vector<Vec2> Ellipse(double cx, double cy, double rx, double ry, double from, double sweep, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    double a = (from + sweep * i / steps) * kDeg;
    out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return out;
}

// A full circle gets at least 24 steps and a larger one 0.9 per pixel of radius; a partial sweep
// takes its share, but never fewer than 6. Radius 10 gives 24 for a full turn, and radius 100 over
// 90 degrees gives 22.5, rounded up to 23.
int StepsFor(double radius, double sweepDeg) {
  return std::max(6, static_cast<int>(std::ceil(std::abs(sweepDeg) / 360.0 * std::max(24.0, radius * 0.9))));
}

// Catmull-Rom through the points, a few samples per span.
std::vector<Vec2> Smooth(const std::vector<Vec2>& p, bool closed) {
  // Needs at least one point, as n - 1 would wrap around on an empty list; ReadShape refuses fewer
  // than two before calling.
  std::vector<Vec2> out;
  std::size_t n = p.size();
  std::size_t spans = closed ? n : n - 1;
  // Supplies the neighbours beyond the ends. With four points, index -1 is point 3 on a closed
  // curve and point 0 on an open one.
  auto at = [&](long i) {
    if (closed) return p[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
    return p[static_cast<std::size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
  };
  for (std::size_t s = 0; s < spans; ++s) {
    Vec2 p0 = at(static_cast<long>(s) - 1), p1 = at(static_cast<long>(s)), p2 = at(static_cast<long>(s) + 1),
         p3 = at(static_cast<long>(s) + 2);
    // About one sample per 6 pixels of straight distance, at least 4: a span of 60 pixels gets 10.
    int steps = std::max(4, static_cast<int>(Length(p2 - p1) / 6));
    // Stops short of t = 1, because the next span begins with that very point. The last end point
    // is therefore added once after the loop.
    for (int k = 0; k < steps; ++k) {
      double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto c = [&](double a, double b, double cc, double d) {
        return 0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 + (-a + 3 * b - 3 * cc + d) * t3);
      };
      out.push_back({c(p0.x, p1.x, p2.x, p3.x), c(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(closed ? p[0] : p[n - 1]);
  return out;
}

}  // namespace

// The forms are tried in order and the first one present decides, so a second form in the same
// object is ignored.
Shape ReadShape(const Desc& d) {
  Shape s;
  double from = d.Number("from", 90);
  if (d.Has("points") || d.Has("curve")) {
    bool curve = d.Has("curve");
    Desc p = d[curve ? "curve" : "points"];
    s.pts = p.Points();
    s.closed = d.Bool("closed", false);
    if (s.pts.size() < 2) p.Fail("a shape needs at least two points");
    if (curve) {
      s.pts = Smooth(s.pts, s.closed);
    } else if (s.closed) {
      // Smooth already repeats the first point of a closed curve, so only plain points need it
      // added.
      s.pts.push_back(s.pts.front());
    }
  } else if (d.Has("circle")) {
    auto v = Numbers(d["circle"], 3);
    s.pts = Ellipse(v[0], v[1], v[2], v[2], from, -360, StepsFor(v[2], 360));
    s.closed = true;
  } else if (d.Has("ellipse")) {
    auto v = Numbers(d["ellipse"], 4);
    s.pts = Ellipse(v[0], v[1], v[2], v[3], from, -360, StepsFor(std::max(v[2], v[3]), 360));
    s.closed = true;
  } else if (d.Has("arc")) {
    auto v = Numbers(d["arc"], 5);
    // closed stays false. From 0 to 90 the sweep is positive and runs counter-clockwise on screen,
    // unlike the circles.
    s.pts = Ellipse(v[0], v[1], v[2], v[2], v[3], v[4] - v[3], StepsFor(v[2], v[4] - v[3]));
  } else if (d.Has("star") || d.Has("flower")) {
    bool star = d.Has("star");
    auto v = Numbers(d[star ? "star" : "flower"], 5);
    int n = static_cast<int>(v[4]);
    if (n < 3) d[star ? "star" : "flower"].Fail("at least three points");
    if (star) {
      // Even steps lie on the outer radius, odd ones on the inner. Five points take steps of 36
      // degrees and give 11 points, the last repeating the first.
      for (int i = 0; i <= 2 * n; ++i) {
        double r = i % 2 ? v[3] : v[2], a = (from - 180.0 * i / n) * kDeg;
        s.pts.push_back({v[0] + r * std::cos(a), v[1] - r * std::sin(a)});
      }
    } else {
      int steps = 36 * n;
      for (int i = 0; i <= steps; ++i) {
        double t = -2 * std::numbers::pi * i / steps;
        // lobe is 1 at a petal's tip and 0 midway between two. With 5 petals it falls to 0 at 36
        // degrees, where r is the inner radius. The power below 1 makes the petals fuller.
        double lobe = std::pow(std::abs(std::cos(n * t / 2)), 0.6);
        double r = v[3] + (v[2] - v[3]) * lobe, a = from * kDeg + t;
        s.pts.push_back({v[0] + r * std::cos(a), v[1] - r * std::sin(a)});
      }
    }
    s.closed = true;
  } else if (d.Has("rect")) {
    auto v = Numbers(d["rect"], 4);
    s.pts = {{v[0], v[1]}, {v[0] + v[2], v[1]}, {v[0] + v[2], v[1] + v[3]}, {v[0], v[1] + v[3]}, {v[0], v[1]}};
    s.closed = true;
  } else {
    d.Fail("expected a shape: points, curve, circle, ellipse, arc, rect, star or flower");
  }
  return s;
}

std::vector<Vec2> Ring(const Shape& s) {
  std::vector<Vec2> r = s.pts;
  // Compares within a tolerance because a circle's last point comes from sine and cosine and may
  // differ slightly from the first. Outlines of two points or fewer are left as they are.
  if (r.size() > 2 && Length(r.front() - r.back()) < 1e-9) r.pop_back();
  return r;
}

}  // namespace content_tools
