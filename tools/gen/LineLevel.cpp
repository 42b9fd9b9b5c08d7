/*
 * Turns one line-level description into the pictures, prefabs, path files and table record of that
 * level. BuildLineLevel drives it. Each stroke goes through MakeStroke, and its shape is kept so
 * that a region can borrow it by index. The regions become rings, then masks in which later
 * regions cut into earlier ones, and only then pen starts, colours and the coloured icon. Strokes
 * therefore come before regions, and all rings must exist before the first mask is made. Masks,
 * rings and region descriptions share one index, which the checking helpers rely on.
 */
#include "tools/gen/LineLevel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/gen/Limits.h"

namespace content_tools {

namespace {

constexpr int kPenSize = 70;  // the default pen draw range; sample spacing 17
// Pixels added on each side of a path's bounds, so that the width of the line, the dots and the
// fade band have room in the cropped image.
constexpr int kMargin = 12;
// The spacing is a target: MakeStroke adjusts it so that a dot lands on both ends of the path.
constexpr double kDotSpacing = 14.0, kDotRadius = 3.4;

// Files are written under this key and the prefabs and the record refer to them by it, so both
// uses must pass the same file name.
std::string LevelKey(int id, const std::string& file) {
  return std::string(kRes) + "LoadArt/Game/Level/" + std::to_string(id) + "/" + file;
}

fw::JsonValue Floats(const std::vector<double>& v) {
  fw::JsonValue::Array a;
  for (double d : v) a.emplace_back(d);
  return a;
}

double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// Draws one stroke as three images of the same crop: the line, its dots and a fade map whose alpha
// tells how far along the path a pixel lies. Points come in artboard pixels, and at least one is
// needed, since the bounds are taken from them. The returned path is in world units, relative to
// the centre of the crop.
StrokeArt MakeStroke(const std::vector<Vec2>& pts, Rgba line, Rgba dot) {
  StrokeArt s;
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (Vec2 p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // The crop is the bounds rounded outward plus the margin, cut at the artboard's edges. For x
  // from 100.4 to 200.2, left is 100 - 12 = 88, right is 201 + 12 = 213, and the width is 125.
  s.left = std::max(0, static_cast<int>(std::floor(x0)) - kMargin);
  s.top = std::max(0, static_cast<int>(std::floor(y0)) - kMargin);
  int right = std::min(kArt, static_cast<int>(std::ceil(x1)) + kMargin);
  int bottom = std::min(kArt, static_cast<int>(std::ceil(y1)) + kMargin);
  int w = right - s.left, h = bottom - s.top;
  std::vector<Vec2> local;
  for (Vec2 p : pts) local.push_back({p.x - s.left, p.y - s.top});
  s.line = Image(w, h);
  StrokePolyline(s.line, local, kLineWidth, line);
  s.dot = Image(w, h);
  double len = PolylineLength(local);
  // The number of gaps, not of dots. A length of 100 gives 100 / 14 = 7.14, so 7 gaps and 8 dots
  // about 14.3 apart. The minimum of 1 gives a very short path a dot at both ends.
  int dots = std::max(1, static_cast<int>(std::round(len / kDotSpacing)));
  for (int k = 0; k <= dots; ++k) {
    double want = len * k / dots, run = 0;
    for (std::size_t i = 0; i + 1 < local.size(); ++i) {
      double seg = Length(local[i + 1] - local[i]);
      // The last segment takes whatever is left, so a rounding error in the running sum cannot
      // lose the final dot; the clamp below then holds it at the path's end.
      if (run + seg >= want || i + 2 == local.size()) {
        // A segment of zero length, from a repeated point, would divide by zero here.
        double t = seg > 0 ? std::clamp((want - run) / seg, 0.0, 1.0) : 0;
        FillCircle(s.dot, local[i] + (local[i + 1] - local[i]) * t, kDotRadius, dot);
        break;
      }
      run += seg;
    }
  }
  s.fade = Image(w, h);
  // Nearest point of the path for every pixel of the line's band, segment by segment; ties go to
  // the later segment, so a pixel at a joint takes the arc length it is reached by.
  double band = kLineWidth / 2 + 2.0;
  // For each pixel, the distance to the nearest segment so far and the arc length at that nearest
  // point. The 1e30 marks a pixel no segment has reached, and the pass that writes the fade skips
  // it.
  std::vector<double> best(static_cast<std::size_t>(w) * h, 1e30), arc(static_cast<std::size_t>(w) * h, 0);
  double run = 0;
  for (std::size_t i = 0; i + 1 < local.size(); ++i) {
    Vec2 a = local[i], b = local[i + 1];
    double seg = Length(b - a);
    // Only the box around this segment's band is scanned, cut to the image. The extra pixel makes
    // up for truncation and for measuring from pixel centres.
    int bx0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - band - 1));
    int bx1 = std::min(w - 1, static_cast<int>(std::max(a.x, b.x) + band + 1));
    int by0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - band - 1));
    int by1 = std::min(h - 1, static_cast<int>(std::max(a.y, b.y) + band + 1));
    for (int y = by0; y <= by1; ++y) {
      for (int x = bx0; x <= bx1; ++x) {
        double t = 0;
        double d = SegmentDistance({x + 0.5, y + 0.5}, a, b, &t);
        std::size_t k = static_cast<std::size_t>(y) * w + x;
        // run is the length of the segments before this one, so run + t * seg is the distance from
        // the start of the path. The small tolerance lets equal distances count as ties despite
        // rounding.
        if (d <= band && d <= best[k] + 1e-9) best[k] = d, arc[k] = run + t * seg;
      }
    }
    run += seg;
  }
  for (std::size_t k = 0; k < best.size(); ++k) {
    if (best[k] > band) continue;
    double share = len > 0 ? std::clamp(arc[k] / len, 0.0, 1.0) : 0;
    // Alpha falls from 255 at the start through 128 halfway to 1 at the end. It stops at 1 because
    // 0 already means outside the band.
    s.fade.Set(static_cast<int>(k % w), static_cast<int>(k / w),
               {255, 255, 255, static_cast<std::uint8_t>(1 + std::lround(254 * (1 - share)))});
  }
  // The centre of the crop, which differs from the centre of the path where the artboard's edge
  // cut the margin. The path below is measured from it.
  s.position = ToWorld({s.left + w / 2.0, s.top + h / 2.0});
  for (Vec2 p : pts) {
    Vec2 wp = ToWorld(p) - s.position;
    s.path.push_back({Round3(wp.x), Round3(wp.y)});
  }
  // The path as written (rounded) is what the game walks, so its length is what it must travel.
  s.totalDistance = PolylineLength(s.path);
  return s;
}

// Makes one mask of full artboard size per ring, in the same order. A pixel keeps its own coverage
// times the uncovered share of each later ring. Where a later ring covers 0.25 of a pixel that
// this one fills, this mask gets 0.75 (alpha 191) and the later one 0.25 (alpha 64), so the seam
// adds up to 255.
std::vector<Image> RegionMasks(const std::vector<std::vector<Vec2>>& rings) {
  std::vector<std::vector<float>> cov;
  for (const auto& r : rings) cov.push_back(PolygonCoverage(kArt, kArt, {r}));
  std::vector<Image> out;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    Image m(kArt, kArt);
    for (std::size_t p = 0; p < cov[i].size(); ++p) {
      double c = cov[i][p];
      for (std::size_t j = i + 1; j < rings.size() && c > 0; ++j) c *= 1.0 - cov[j][p];
      if (c <= 0) continue;
      m.Set(static_cast<int>(p % kArt), static_cast<int>(p / kArt),
            {255, 255, 255, static_cast<std::uint8_t>(std::lround(c * 255))});
    }
    out.push_back(std::move(m));
  }
  return out;
}

namespace {

// Any letter other than r, g or b selects alpha.
std::uint8_t Channel(Rgba c, char which) {
  switch (which) {
    case 'r': return c.r;
    case 'g': return c.g;
    case 'b': return c.b;
    default: return c.a;
  }
}

// Visits a grid of pixels a quarter of the pen size apart and calls f for those whose channel lies
// in lo to hi, both included. The division is whole: a pen of 70 gives 17. A pen below 4 would
// give a step of 0 and the loops would not end. CoverageSamples and NearestSample share this grid,
// so they agree on which pixels count.
template <typename F>
void ForEachSample(const Image& mask, int penSize, char which, int lo, int hi, F f) {
  int g = penSize / 4;
  int w = mask.width(), h = mask.height();
  for (int r = 0; r < h; r += g) {
    int fileRow = h - 1 - r;  // the measure counts rows from the bottom
    for (int c = 0; c < w; c += g) {
      // The direction of the rows matters because the height need not be a multiple of the step:
      // in a mask 512 high, step 17 meets rows 511, 494 and so on down to 1, not 0, 17, 34.
      Rgba px = mask.At(c, fileRow);
      int v = Channel(px, which);
      // Pixels with alpha 0 or 1 are left out even when a colour channel is in range.
      if (px.a > 1 && v >= lo && v <= hi) f(c, fileRow);
    }
  }
}

}  // namespace

int CoverageSamples(const Image& mask, int penSize, char which, int lo, int hi) {
  int n = 0;
  ForEachSample(mask, penSize, which, lo, hi, [&](int, int) { ++n; });
  return n;
}

// Picks the sample with the lowest score: its distance to near plus a penalty for lying close to
// an edge. Returns false and leaves out untouched when there is no sample.
bool NearestSample(const Image& mask, int penSize, char which, int lo, int hi, Vec2 near, Vec2* out) {
  double best = 1e30;
  ForEachSample(mask, penSize, which, lo, hi, [&](int x, int y) {
    double d = Length(Vec2{x + 0.5, y + 0.5} - near);
    // A sample well inside the shape is a better start than one on its edge.
    int inside = 0;
    for (int dy = -6; dy <= 6; dy += 6) {
      for (int dx = -6; dx <= 6; dx += 6) {
        // Clamped probes repeat the border pixel, so a shape that runs up to the image's edge is
        // not penalised for it.
        int xx = std::clamp(x + dx, 0, mask.width() - 1), yy = std::clamp(y + dy, 0, mask.height() - 1);
        Rgba p = mask.At(xx, yy);
        if (p.a > 128 && Channel(p, which) >= lo && Channel(p, which) <= hi) ++inside;
      }
    }
    // Each of the nine probes that misses costs 40 pixels. A sample with 6 hits is charged 120, so
    // one with all 9 wins even if it lies up to 120 pixels farther away.
    d += (9 - inside) * 40.0;
    if (d < best) best = d, *out = {x + 0.5, y + 0.5};
  });
  return best < 1e29;
}

namespace {

// Writes at most two decimals and drops trailing zeros for messages: 12.5 prints as 12.5 rather
// than 12.500000, and 3 as 3.
std::string PointText(Vec2 p) {
  auto n = [](double v) {
    std::string t = std::to_string(std::round(v * 100) / 100);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.ends_with('.')) t.pop_back();
    return t;
  };
  return "[" + n(p.x) + ", " + n(p.y) + "]";
}

// Points exactly on the border, 0 or kArt, still count as inside.
bool OffArtboard(Vec2 p) { return p.x < 0 || p.y < 0 || p.x > kArt || p.y > kArt; }

}  // namespace

// Looks at the listed points first, so that a failure names the very entry to change. The second
// pass catches outline points of the finished shape that are not in either list.
void CheckOnArtboard(const Desc& d, const Shape& s) {
  // The text spells out 512 while the test uses kArt, so the two must change together.
  const char* fix = " lies outside the 512 x 512 artboard; x and y run from 0 to 512";
  for (const char* given : {"points", "curve"}) {
    if (!d.Has(given)) continue;
    Desc pts = d[given];
    for (std::size_t k = 0; k < pts.Size(); ++k) {
      Vec2 p = pts.At(k).Point();
      if (OffArtboard(p)) pts.At(k).Fail("the point " + PointText(p) + fix);
    }
  }
  for (Vec2 p : s.pts) {
    if (OffArtboard(p)) d.Fail("the shape reaches " + PointText(p) + ", which" + fix);
  }
}

// One visible pixel is enough to pass. The masks must come from these same rings in the same
// order, because i selects from both.
void CheckNotCovered(const Desc& d, const std::vector<Image>& masks, const std::vector<std::vector<Vec2>>& rings,
                     std::size_t i, const std::string& what) {
  const Image& m = masks[i];
  for (int y = 0; y < m.height(); ++y) {
    for (int x = 0; x < m.width(); ++x) {
      if (m.At(x, y).a > 0) return;
    }
  }
  // Collects the indices of later rings that contain at least one of this ring's points, as a hint
  // for the message; the verdict itself rests on the mask alone.
  std::string by;
  for (std::size_t j = i + 1; j < rings.size(); ++j) {
    bool overlaps = false;
    for (Vec2 p : rings[i]) overlaps = overlaps || PointInPolygon(rings[j], p);
    if (overlaps) by += (by.empty() ? "" : ", ") + std::to_string(j);
  }
  d.Fail("the " + what + " is wholly covered by later " + what + "s (" + by +
         "): each " + what + " keeps only what no later one covers; move it after them or shrink them");
}

// Chooses where the pen begins in a region. A mask without samples is refused first, even if a
// start is given. A given start is tested against the whole ring; without one, the best sample
// near the middle is taken.
Vec2 PenStart(const Desc& d, const std::vector<Vec2>& ring, const Image& mask, int penSize, char which, int lo, int hi,
              const std::string& what) {
  if (CoverageSamples(mask, penSize, which, lo, hi) == 0) {
    d.Fail("the " + what + " yields no coverage sample (too small, or covered by later " + what + "s)");
  }
  Vec2 start;
  if (d.Has("start")) {
    start = d["start"].Point();
    if (!PointInPolygon(ring, start)) d["start"].Fail("the start point lies outside the " + what + "'s range");
    return start;
  }
  // The mean of the ring's points can fall outside a bent shape such as a crescent, so it only
  // guides the search for a sample in the mask. The count above used the same arguments, so one is
  // there to be found.
  Vec2 c{0, 0};
  for (Vec2 p : ring) c = c + p;
  NearestSample(mask, penSize, which, lo, hi, c * (1.0 / static_cast<double>(ring.size())), &start);
  return start;
}

std::string FillImageKey(const std::string& pattern) { return std::string(kRes) + "FillImages/" + pattern + ".png"; }

// Builds an opaque grey picture that acts as a multiplier for the fill colour: white leaves it as
// it is, darker grey dims it. Red, green and blue are equal, so a reader may take any one of them.
// A name without a branch here comes out white.
Image FillPattern(const std::string& pattern) {
  Image img(kArt, kArt, {255, 255, 255, 255});
  if (pattern == "white") return img;
  for (int y = 0; y < kArt; ++y) {
    for (int x = 0; x < kArt; ++x) {
      double v = 1.0;
      if (pattern == "soft") {
        // A gentle light from the top left.
        double d = Length(Vec2{x - 150.0, y - 130.0}) / 520.0;
        v = 1.0 - 0.14 * std::clamp(d, 0.0, 1.0);
      } else if (pattern == "dots") {
        // Cells of 24 by 24 pixels, with every second row of cells shifted by half a cell. The
        // value is 0.88 up to 4.5 pixels from the cell's centre, 1.0 from 5.5 on, and blends in
        // between.
        double fx = std::fmod(x + (y / 24 % 2) * 12.0, 24.0) - 12, fy = std::fmod(static_cast<double>(y), 24.0) - 12;
        v = std::clamp(Length({fx, fy}) - 4.5, 0.0, 1.0) * 0.12 + 0.88;
      } else if (pattern == "stripes") {
        // Lines of equal x + y run diagonally, giving 14 pixels of full brightness and then 14 at
        // 0.9.
        v = std::fmod(x + y, 28.0) < 14 ? 1.0 : 0.9;
      } else if (pattern == "grain") {
        // A hash of the position instead of a random number, so each run writes the same picture.
        // The unsigned products may wrap around, which is well defined.
        unsigned hsh = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        v = 0.93 + (hsh % 1000) / 1000.0 * 0.07;
      }
      auto q = static_cast<std::uint8_t>(std::lround(255 * v));
      img.Set(x, y, {q, q, q, 255});
    }
  }
  return img;
}

fw::JsonValue FillColorEntry(const std::string& pattern, Rgba color) {
  return fw::JsonValue::Object{
      {"FillImagePath", FillImageKey(pattern)}, {"FillColor", Rgba32(color)}, {"PenColor", Rgba32(Shade(color, 0.82))}};
}

// The collider follows the whole ring, including parts that later regions have cut out of the
// mask.
TNode RangeNode(const std::string& name, const std::vector<Vec2>& ring) {
  fw::JsonValue::Array pts;
  for (Vec2 p : ring) {
    Vec2 w = ToWorld(p);
    pts.push_back(Vec(Round3(w.x), Round3(w.y)));
  }
  TNode n{name};
  n.Add("PolygonCollider2D", {{"points", fw::JsonValue(std::move(pts))}});
  return n;
}

// The HUD's header band (title, picture name, top buttons) as a share of the screen's height:
// 192 of 1280 px on the portrait reference screen.
constexpr double kHeaderShare = 0.15;

// Gives the centre of the points' bounds in world units and a camera size, which is half the
// visible height. The width counts through the 9:16 screen: a shape 2 units high and 1.8 wide
// needs max(1, 0.9 / 0.5625) = 1.6, and with room around it 1.6 * 1.25 + 0.8 = 2.8. The limits of
// 2.6 and 5.0 stop tiny shapes from zooming in too far and large ones from zooming out further.
void Frame(const std::vector<Vec2>& pts, double* cx, double* cy, double* size) {
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (Vec2 p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  Vec2 c = ToWorld({(x0 + x1) / 2, (y0 + y1) / 2});
  *cx = Round3(c.x), *cy = Round3(c.y);
  // Half the height that shows the shape with room around it on a 9:16 screen.
  double half = std::max((y1 - y0) / kPpu / 2, (x1 - x0) / kPpu / 2 / 0.5625);
  *size = Round3(std::clamp(half * 1.25 + 0.8, 2.6, 5.0));
}

// Writes the level's files to out and returns its record along with the icon, masks, right
// colours, texts and warnings for the caller. Problems in the description are reported through
// Fail at the entry concerned, while exceeding a comfortable limit only adds a warning.
LevelOutput BuildLineLevel(const std::string& file, const Palette& palette, Output& out) {
  fw::JsonValue doc = Desc::ReadFile(file);
  Desc d(&doc, file, "");
  d.Members({"id", "name", "dec", "draft", "strokes", "regions"});
  LevelOutput lo;
  lo.id = d["id"].Int();
  // The id names the level's folder and the icon file as well as the record.
  if (lo.id <= 0) d["id"].Fail("a picture id must be positive");
  lo.name = d["name"].String();
  lo.draft = d.Bool("draft", false);
  lo.texts.push_back({file + ": name", lo.name});
  if (d.Has("dec")) lo.texts.push_back({file + ": dec", d["dec"].String()});
  Rgba lineColor = palette.Ui("line"), dotColor = palette.Ui("dot");

  Desc strokes = d["strokes"];
  if (strokes.Size() < 1) strokes.Fail("a level needs at least one stroke");
  std::vector<Shape> shapes;
  // These lists and the two of numbers below run in step: entry i of each belongs to stroke i.
  fw::JsonValue::Array dots, lines, fades, paths, camPos;
  std::vector<double> finish, camSize;
  fw::JsonValue::Array tips;
  Image full(kArt, kArt);
  for (std::size_t i = 0; i < strokes.Size(); ++i) {
    Desc sd = strokes.At(i);
    sd.Members(WithShape({"threshold", "camera"}));
    if (sd.Has("camera")) sd["camera"].Members({"at", "size"});
    Shape s = ReadShape(sd);
    // A stroke shorter than one pixel would leave the game almost no distance to travel.
    if (PolylineLength(s.pts) < 1.0) sd.Fail("a stroke needs at least two distinct points");
    // Must come before MakeStroke, which cuts its images at the artboard's edge and would clip a
    // stroke that runs past it.
    CheckOnArtboard(sd, s);
    shapes.push_back(s);
    StrokeArt art = MakeStroke(s.pts, lineColor, dotColor);
    std::string n = std::to_string(i);
    out.Png(LevelKey(lo.id, "dot_" + n + ".png"), art.dot);
    out.Png(LevelKey(lo.id, "line_" + n + ".png"), art.line);
    out.Png(LevelKey(lo.id, "fade_" + n + ".png"), art.fade);
    // The picture's sprites draw on the layer the snapshot camera sees.
    TNode dotNode{"dot_" + n};
    dotNode.layer = "Paint";
    dotNode.Add("SpriteRenderer", {{"sprite", LevelKey(lo.id, "dot_" + n + ".png")}});
    TNode lineNode{"line_" + n};
    lineNode.layer = "Paint";
    // Under VisibleInsideMask, Unity shows the line only where a sprite mask covers it. The dots
    // and the full picture go without this setting.
    lineNode.Add("SpriteRenderer",
                 {{"sprite", LevelKey(lo.id, "line_" + n + ".png")}, {"maskInteraction", "VisibleInsideMask"}});
    out.Text(LevelKey(lo.id, "dot_" + n + ".prefab"), TemplateText(dotNode));
    out.Text(LevelKey(lo.id, "line_" + n + ".prefab"), TemplateText(lineNode));
    fw::JsonValue::Array path;
    for (Vec2 p : art.path) path.push_back(Vec(p.x, p.y));
    // Path and TotalDistance are in world units, whereas the two positions are the crop's corner
    // in artboard pixels, negated. They are equal because both images share one crop.
    fw::JsonValue::Object cfg{{"Path", fw::JsonValue(std::move(path))},
                              {"DotPosition", Vec(-art.left, -art.top)},
                              {"LinePosition", Vec(-art.left, -art.top)},
                              {"TotalDistance", art.totalDistance}};
    out.Text(LevelKey(lo.id, "path_" + n + ".json"), JsonText(cfg));
    dots.emplace_back(LevelKey(lo.id, "dot_" + n + ".prefab"));
    lines.emplace_back(LevelKey(lo.id, "line_" + n + ".prefab"));
    fades.emplace_back(LevelKey(lo.id, "fade_" + n + ".png"));
    paths.emplace_back(LevelKey(lo.id, "path_" + n + ".json"));
    // Zero is allowed here, unlike for a region's threshold further down.
    double th = sd.Number("threshold", 0.12);
    if (th < 0 || th > 1) sd["threshold"].Fail("a threshold lies between 0 and 1");
    finish.push_back(th);
    double cx, cy, size;
    Frame(s.pts, &cx, &cy, &size);
    if (sd.Has("camera")) {
      Desc cam = sd["camera"];
      Vec2 c = ToWorld(cam["at"].Point());
      // A given camera always replaces the centre, but the size only if it has one. A size given
      // by hand is not held to the limits in Frame.
      cx = Round3(c.x), cy = Round3(c.y);
      size = cam.Number("size", size);
    }
    // The camera goes to the stroke's position plus this offset. It looks a little above the
    // stroke, so the stroke sits in the middle of what the header band leaves free.
    camPos.push_back(Vec(Round3(cx - art.position.x), Round3(cy - art.position.y + kHeaderShare * size), -10));
    camSize.push_back(size);
    // The tip shrinks with the view: size 5 gives 1.0, size 4 gives 0.8, and size 2.6 would give
    // 0.52 but is held at 0.55.
    double tip = Round3(std::clamp(size / 5.0, 0.55, 1.0));
    tips.push_back(Vec(tip, tip));
    StrokePolyline(full, s.pts, kLineWidth, lineColor);
  }
  out.Png(LevelKey(lo.id, "full.png"), full);
  TNode fullNode{"full"};
  fullNode.layer = "Paint";
  fullNode.Add("SpriteRenderer", {{"sprite", LevelKey(lo.id, "full.png")}});
  out.Text(LevelKey(lo.id, "full.prefab"), TemplateText(fullNode));

  Desc regions = d["regions"];
  if (regions.Size() < 1) regions.Fail("a level needs at least one region");
  // A mask sorts below 100 minus its index, so with indices 0 to 99 that number stays at 1 or
  // more.
  if (regions.Size() > static_cast<std::size_t>(kMaxRegions)) {
    regions.Fail("a level holds at most " + std::to_string(kMaxRegions) + " regions");
  }
  std::vector<std::vector<Vec2>> rings;
  for (std::size_t i = 0; i < regions.Size(); ++i) {
    Desc rd = regions.At(i);
    rd.Members(WithShape({"stroke", "colors", "start", "threshold", "pattern"}));
    // A borrowed stroke has already passed the artboard check in the loop above; a shape of the
    // region's own is checked here.
    if (rd.Has("stroke")) {
      int k = rd["stroke"].Int();
      if (k < 0 || static_cast<std::size_t>(k) >= shapes.size()) rd["stroke"].Fail("no stroke with this index");
      if (!shapes[static_cast<std::size_t>(k)].closed) {
        rd["stroke"].Fail("stroke " + std::to_string(k) +
                          " is open, and a region is painted inside a closed outline; close the stroke (\"closed\": "
                          "true, or a closed shape) or give the region a shape of its own");
      }
      rings.push_back(Ring(shapes[static_cast<std::size_t>(k)]));
    } else {
      Shape s = ReadShape(rd);
      if (!s.closed) rd.Fail("a region needs a closed shape; add \"closed\": true");
      CheckOnArtboard(rd, s);
      rings.push_back(Ring(s));
    }
    if (rings.back().size() < 3) rd.Fail("a region needs a closed shape of at least three points");
  }
  // Needs the complete list of rings, since each mask depends on all later ones. This is why the
  // regions are read in two loops.
  std::vector<Image> masks = RegionMasks(rings);
  for (std::size_t i = 0; i < rings.size(); ++i) CheckNotCovered(regions.At(i), masks, rings, i, "region");
  fw::JsonValue::Array paintPaths, colors, starts, ranges;
  std::vector<double> paintFinish;
  // Transparent around the drawing, so the icon sits on whatever shows it.
  Image picture(kArt, kArt);
  for (std::size_t i = 0; i < regions.Size(); ++i) {
    Desc rd = regions.At(i);
    std::string n = std::to_string(i);
    // Samples need an alpha of at least 10, so faint edge pixels do not count. Alpha ends at 255,
    // so the upper bound excludes nothing.
    Vec2 start = PenStart(rd, rings[i], masks[i], kPenSize, 'a', 10, 355, "region");
    Desc cd = rd["colors"];
    if (cd.Size() != 3) cd.Fail("a region offers exactly three colours, the right one first; got " + std::to_string(cd.Size()));
    std::string pattern = rd.Has("pattern") ? rd["pattern"].OneOf("fill pattern", kFillPatterns) : "soft";
    Rgba right{};
    for (std::size_t k = 0; k < 3; ++k) {
      Rgba c = palette.Color(cd.At(k));
      if (k == 0) right = c;
      // This list is flat, with three entries per region and the right one first: region 2 owns
      // entries 6, 7 and 8. The other region lists hold one entry each.
      colors.push_back(FillColorEntry(pattern, c));
    }
    for (std::size_t k = 1; k < 3; ++k) {
      // Compares the resolved colours, not the way they are written in the description.
      if (palette.Color(cd.At(k)) == right) cd.At(k).Fail("a wrong colour equal to the right one");
    }
    lo.areaColors.push_back(right);
    std::string maskKey = LevelKey(lo.id, "paint_" + n + ".png");
    out.Png(maskKey, masks[i]);
    paintPaths.emplace_back(maskKey);
    Vec2 sw = ToWorld(start);
    starts.push_back(Vec(Round3(sw.x), Round3(sw.y)));
    std::string rangeKey = LevelKey(lo.id, "range_" + n + ".prefab");
    out.Text(rangeKey, TemplateText(RangeNode("range_" + n, rings[i])));
    ranges.emplace_back(rangeKey);
    double th = rd.Number("threshold", 0.8);
    if (th <= 0 || th > 1) rd["threshold"].Fail("a threshold lies above 0 and at most 1");
    paintFinish.push_back(th);
    // Paints the region into the icon as the game's fill would tint it, the right colour times the
    // pattern's grey: a red of 200 under a grey of 230 becomes 180. The mask's alpha is the blend
    // weight, which keeps edges soft.
    Image pat = FillPattern(pattern);
    for (int y = 0; y < kArt; ++y) {
      for (int x = 0; x < kArt; ++x) {
        Rgba m = masks[i].At(x, y);
        if (m.a == 0) continue;
        double v = pat.At(x, y).r / 255.0;
        Rgba c{static_cast<std::uint8_t>(right.r * v), static_cast<std::uint8_t>(right.g * v),
               static_cast<std::uint8_t>(right.b * v), 255};
        picture.Blend(x, y, c, m.a / 255.0);
      }
    }
  }
  // The lines go on last, so that no region's colour covers them.
  picture.Draw(full, 0, 0);
  lo.icon = picture.Downscale(2);
  out.Png(std::string(kRes) + "LoadArt/UI/icon/" + std::to_string(lo.id) + ".png", lo.icon);
  lo.strokes = static_cast<int>(strokes.Size());
  lo.regions = static_cast<int>(regions.Size());
  if (lo.strokes > kComfortStrokes) {
    lo.warnings.push_back(file + ": strokes: " + std::to_string(lo.strokes) + " strokes, more than the " +
                          std::to_string(kComfortStrokes) + " a level comfortably holds");
  }
  if (lo.regions > kComfortRegions) {
    lo.warnings.push_back(file + ": regions: " + std::to_string(lo.regions) + " regions, more than the " +
                          std::to_string(kComfortRegions) + " a level comfortably holds");
  }
  // The masks are moved out here, so nothing below may read them.
  lo.areaMasks = std::move(masks);

  fw::JsonValue::Object rec;
  rec.emplace_back("ID", lo.id);
  rec.emplace_back("Name", lo.name);
  // Without a dec, the name takes its place.
  rec.emplace_back("LevelDec", d.String("dec", lo.name));
  rec.emplace_back("DotLinePaths", std::move(dots));
  rec.emplace_back("LinePaths", std::move(lines));
  rec.emplace_back("FadeLinePaths", std::move(fades));
  rec.emplace_back("PathConfigs", std::move(paths));
  rec.emplace_back("LineFinishProgress", Floats(finish));
  rec.emplace_back("LineTipsScale", std::move(tips));
  rec.emplace_back("FullLinePath", LevelKey(lo.id, "full.prefab"));
  rec.emplace_back("FullLinePos", Vec(0, 0));
  rec.emplace_back("DrawLineCameraPoss", std::move(camPos));
  rec.emplace_back("DrawLineCameraSizes", Floats(camSize));
  rec.emplace_back("PaintPaths", std::move(paintPaths));
  rec.emplace_back("PaintColors", std::move(colors));
  rec.emplace_back("PaintStartPos", std::move(starts));
  rec.emplace_back("PaintRanges", std::move(ranges));
  rec.emplace_back("PaintMovePaths", fw::JsonValue::Array{});
  rec.emplace_back("PaintFinishProgress", Floats(paintFinish));
  lo.record = std::move(rec);
  return lo;
}

}  // namespace content_tools
