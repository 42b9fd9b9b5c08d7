/*
 * Draws the interface icons from code, as shapes on a grid of 96 by 96 units with y pointing down.
 * A table maps a name to a function that paints through G, which scales grid units to pixels and
 * supplies the colour. DrawIcon looks up the name, paints at double size and halves the result.
 * IconNames reads the same table, so an icon added there is listed without further work. Within an
 * icon the order of calls matters: erasing cuts what is already there, and later shapes can fill
 * the gap again.
 */
#include "tools/gen/Icons.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

namespace content_tools {

namespace {

// Drawing on the 96 grid.
struct G {
  // A reference: G must not outlive the image it paints on.
  Image& img;
  // Pixels per grid unit. Widths and radii are scaled by it as well, so proportions hold at any
  // size.
  double k;
  Rgba c;
  Vec2 P(double x, double y) const { return {x * k, y * k}; }
  void Circle(double x, double y, double r) const { FillCircle(img, P(x, y), r * k, c); }
  void Ring(double x, double y, double r, double w) const { FillRing(img, P(x, y), r * k, w * k, c); }
  void Rect(double x, double y, double w, double h, double r) const { FillRoundRect(img, x * k, y * k, w * k, h * k, r * k, c); }
  // Takes the points by value and scales its own copy in place; callers pass plain grid units.
  void Poly(std::vector<Vec2> pts) const {
    for (Vec2& p : pts) p = P(p.x, p.y);
    FillPolygon(img, pts, c);
  }
  void Line(std::vector<Vec2> pts, double w) const {
    for (Vec2& p : pts) p = P(p.x, p.y);
    StrokePolyline(img, pts, w * k, c);
  }
  // Angles are in degrees, 0 to the right and growing counter-clockwise on screen, hence the minus
  // before the sine. Arc(48, 42, 18, 0, 180) runs from (66, 42) over the top at (48, 24) to (30,
  // 42). When to is less than from it runs clockwise.
  void Arc(double x, double y, double r, double from, double to, double w) const {
    std::vector<Vec2> pts;
    // 33 points make 32 straight pieces, both ends included.
    for (int i = 0; i <= 32; ++i) {
      double a = (from + (to - from) * i / 32) * std::numbers::pi / 180;
      pts.push_back({x + r * std::cos(a), y - r * std::sin(a)});
    }
    Line(pts, w);
  }
  void EraseCircle(double x, double y, double r) const {
    Vec2 cc = P(x, y);
    // Passes the circle's bounding box and a distance that is negative inside. At k = 2 a hole of
    // radius 13 at (48, 48) covers pixels 70 to 122.
    EraseSdf(img, cc.x - r * k, cc.y - r * k, cc.x + r * k, cc.y + r * k,
             [&](double px, double py) { return Length(Vec2{px, py} - cc) - r * k; });
  }
  void EraseRect(double x, double y, double w, double h) const {
    ErasePolygon(img, {P(x, y), P(x + w, y), P(x + w, y + h), P(x, y + h)});
  }
  void ErasePoly(std::vector<Vec2> pts) const {
    for (Vec2& p : pts) p = P(p.x, p.y);
    ErasePolygon(img, pts);
  }
};

// Gives points * 2 corners that alternate between r1 and r2, starting straight up. Star(48, 52,
// 42, 18, 5) begins at (48, 10), then steps 36 degrees to about (37.4, 37.4).
std::vector<Vec2> Star(double cx, double cy, double r1, double r2, int points) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    double r = i % 2 ? r2 : r1, a = std::numbers::pi / 2 + i * std::numbers::pi / points;
    v.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  return v;
}

void Speaker(const G& g) {
  g.Rect(14, 36, 18, 24, 3);
  g.Poly({{26, 36}, {46, 20}, {46, 76}, {26, 60}});
}

// Built on the first call and kept for the whole run, so the returned reference stays valid; C++
// makes that first call safe across threads. The map sorts by name.
const std::map<std::string, std::function<void(const G&)>>& Painters() {
  static const std::map<std::string, std::function<void(const G&)>> m = {
      {"home", [](const G& g) {
         g.Poly({{48, 12}, {88, 46}, {78, 46}, {78, 84}, {18, 84}, {18, 46}, {8, 46}});
         g.EraseRect(40, 58, 16, 26);
       }},
      {"undo", [](const G& g) {
         // Sweeps 285 degrees clockwise; the arrowhead below sits over the start of the arc, near
         // (27, 47).
         g.Arc(52, 54, 26, 165, -120, 12);
         g.Poly({{6, 40}, {40, 38}, {22, 66}});
       }},
      {"skip", [](const G& g) {
         g.Poly({{12, 20}, {46, 48}, {12, 76}});
         g.Poly({{44, 20}, {78, 48}, {44, 76}});
         g.Rect(76, 20, 10, 56, 3);
       }},
      {"settings", [](const G& g) {
         for (int i = 0; i < 8; ++i) {
           double a = i * std::numbers::pi / 4;
           double cx = 48 + 32 * std::cos(a), cy = 48 + 32 * std::sin(a);
           // Eight teeth centred on the rim of the disc drawn next, so they stand out 9 units, to
           // radius 41.
           g.Circle(cx, cy, 9);
         }
         g.Circle(48, 48, 32);
         g.EraseCircle(48, 48, 13);
       }},
      {"book", [](const G& g) {
         g.Poly({{8, 22}, {44, 28}, {44, 82}, {8, 76}});
         g.Poly({{88, 22}, {52, 28}, {52, 82}, {88, 76}});
       }},
      {"gallery", [](const G& g) {
         g.Rect(8, 16, 80, 64, 10);
         // Hollows the frame first; the hills and the sun are then painted into the opening.
         g.EraseRect(16, 24, 64, 48);
         g.Poly({{18, 70}, {38, 44}, {52, 60}, {62, 50}, {78, 70}});
         g.Circle(64, 36, 7);
       }},
      {"palette", [](const G& g) {
         g.Circle(48, 48, 40);
         g.EraseCircle(62, 64, 9);
         g.EraseCircle(30, 36, 6);
         g.EraseCircle(48, 26, 6);
         g.EraseCircle(66, 36, 6);
         g.EraseCircle(28, 56, 6);
       }},
      {"brush", [](const G& g) {
         g.Line({{80, 16}, {50, 46}}, 12);
         g.Poly({{44, 40}, {56, 52}, {48, 60}, {36, 48}});
         g.Poly({{38, 50}, {46, 58}, {36, 76}, {14, 84}, {22, 62}});
       }},
      {"video", [](const G& g) {
         g.Rect(8, 22, 80, 52, 12);
         g.ErasePoly({{38, 34}, {62, 48}, {38, 62}});
       }},
      {"lock", [](const G& g) {
         g.Arc(48, 42, 18, 0, 180, 10);
         // Carries the bow's ends down to y = 46, past the body's top edge at 44, so no gap shows
         // between them.
         g.Line({{30, 42}, {30, 46}}, 10);
         g.Line({{66, 42}, {66, 46}}, 10);
         g.Rect(16, 44, 64, 44, 10);
         g.EraseCircle(48, 62, 6);
         g.EraseRect(45, 62, 6, 14);
       }},
      {"star", [](const G& g) { g.Poly(Star(48, 52, 42, 18, 5)); }},
      {"coin", [](const G& g) {
         g.Circle(48, 48, 40);
         // Cuts the disc to a rim 10 units wide before the star goes into the middle.
         g.EraseCircle(48, 48, 30);
         g.Poly(Star(48, 50, 22, 9, 5));
       }},
      {"check", [](const G& g) { g.Line({{16, 50}, {38, 72}, {80, 26}}, 14); }},
      {"close", [](const G& g) {
         g.Line({{20, 20}, {76, 76}}, 14);
         g.Line({{76, 20}, {20, 76}}, 14);
       }},
      {"sound", [](const G& g) {
         Speaker(g);
         // Both waves share the centre (50, 48) and open 50 degrees either side of the right.
         g.Arc(50, 48, 16, -50, 50, 7);
         g.Arc(50, 48, 30, -50, 50, 7);
       }},
      {"sound_off", [](const G& g) {
         Speaker(g);
         g.Line({{58, 34}, {84, 62}}, 8);
         g.Line({{84, 34}, {58, 62}}, 8);
       }},
      {"music", [](const G& g) {
         g.Circle(26, 72, 13);
         g.Circle(70, 64, 13);
         // One line through four points makes both stems and the beam, ending at the centres of
         // the two note heads.
         g.Line({{35, 72}, {35, 20}, {79, 12}, {79, 64}}, 8);
         g.Line({{35, 30}, {79, 22}}, 10);
       }},
      {"music_off", [](const G& g) {
         g.Circle(26, 72, 13);
         g.Circle(70, 64, 13);
         g.Line({{35, 72}, {35, 20}, {79, 12}, {79, 64}}, 8);
         g.Line({{12, 12}, {86, 86}}, 9);
       }},
      {"vibration", [](const G& g) {
         g.Rect(30, 12, 36, 72, 8);
         g.EraseRect(36, 20, 24, 52);
         g.Line({{20, 30}, {12, 40}, {20, 50}, {12, 60}}, 6);
         g.Line({{76, 30}, {84, 40}, {76, 50}, {84, 60}}, 6);
       }},
      {"vibration_off", [](const G& g) {
         g.Rect(30, 12, 36, 72, 8);
         g.EraseRect(36, 20, 24, 52);
         g.Line({{12, 12}, {86, 86}}, 9);
       }},
      {"back", [](const G& g) {
         g.Line({{78, 48}, {24, 48}}, 14);
         g.Line({{46, 22}, {20, 48}, {46, 74}}, 14);
       }},
      {"exit", [](const G& g) {
         g.Rect(12, 12, 44, 72, 8);
         g.EraseRect(20, 20, 28, 56);
         g.Line({{40, 48}, {82, 48}}, 10);
         g.Line({{68, 34}, {84, 48}, {68, 62}}, 10);
       }},
      {"play", [](const G& g) { g.Poly({{24, 14}, {82, 48}, {24, 82}}); }},
      {"heart", [](const G& g) {
         g.Circle(32, 36, 20);
         g.Circle(64, 36, 20);
         // The triangle starts at y = 44, inside both circles, so the three shapes merge into one
         // outline.
         g.Poly({{14, 44}, {82, 44}, {48, 84}});
       }},
      {"gift", [](const G& g) {
         g.Rect(12, 32, 72, 18, 4);
         g.Rect(18, 50, 60, 36, 4);
         // The ribbon is a gap cut through lid and box together, so both must be painted first.
         g.EraseRect(43, 32, 10, 54);
         g.Ring(36, 24, 8, 6);
         g.Ring(60, 24, 8, 6);
       }},
  };
  return m;
}

}  // namespace

// Collected once from the table's keys, so the names come in alphabetical order.
const std::vector<std::string>& IconNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& [k, f] : Painters()) v.push_back(k);
    return v;
  }();
  return names;
}

// size is the side of the finished image in pixels. An unknown name throws instead of giving an
// empty picture.
Image DrawIcon(const std::string& name, int size, Rgba color) {
  auto it = Painters().find(name);
  if (it == Painters().end()) throw std::runtime_error("no icon named " + name);
  // Drawn at twice the size and reduced, for even edges on thin parts.
  Image big(size * 2, size * 2);
  // The divisor is 96.0 to keep the fraction: size 20 gives 40 / 96.0, about 0.417, where
  // whole-number division would give 0.
  it->second(G{big, size * 2 / 96.0, color});
  return big.Downscale(2);
}

}  // namespace content_tools
