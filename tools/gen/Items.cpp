/*
 * Turns the pen, skin and head descriptions in three JSON files into art and records. For these
 * entries BuildItems checks the fields, draws the pictures, hands PNGs to `out`, with prefabs for
 * pens and skins, and adds a record that points at the paths just written. The drawing helpers
 * work on a design grid, 128 units for pens and heads and 360 across for boards, and scale it to
 * the image they get, so one description serves several sizes. Parts are painted back to front, so
 * the order of drawing calls matters.
 */
#include "tools/gen/Items.h"

#include <cmath>
#include <map>
#include <numbers>


namespace content_tools {

namespace {

// Free is 0, Level 1 and Ad 2. Ad is what remains after two tests, so a name added to the list
// would also become 2 until it gets a case here.
int UnlockOf(const Desc& d) {
  std::string s = d.OneOf("unlock", {"Free", "Level", "Ad"});
  return s == "Free" ? 0 : s == "Level" ? 1 : 2;
}

// Ids unique within one file; a repeat names the entry that has the id first.
void CheckUniqueId(std::map<int, std::size_t>& seen, const Desc& list, std::size_t i, int id) {
  // emplace leaves an existing entry untouched, so on a repeat `it` still holds the index of the
  // first user of the id.
  auto [it, fresh] = seen.emplace(id, i);
  if (!fresh) {
    list.At(i)["id"].Fail("id " + std::to_string(id) + " is already used by " + list.path() + "[" +
                          std::to_string(it->second) + "]; give this one an unused id");
  }
}

// A pen lies from its tip at the lower left towards the upper right; parts are given along it
// (u from the tip) and across it (v).
struct PenFrame {
  // Where u = 0, v = 0 lands, in image pixels.
  Vec2 tip;
  // Image pixels per pen unit.
  double scale;
  // Rotates by 45 degrees. Image y grows downwards, so u runs right and up and v runs right and
  // down. With the tip at (10, 118) and scale 1, At(100, 0) is about (80.7, 47.3).
  Vec2 At(double u, double v) const {
    double c = std::numbers::sqrt2 / 2;
    return {tip.x + (u * c + v * c) * scale, tip.y + (-u * c + v * c) * scale};
  }
  // The corners go round the outline in order; swapping two would make the shape cross itself.
  std::vector<Vec2> Quad(double u0, double u1, double v0, double v1) const {
    return {At(u0, v0), At(u1, v0), At(u1, v1), At(u0, v1)};
  }
};

// Body (not tinted) and tint part (white, tinted by the game) of a pen, drawn on `size`.
void DrawPen(const std::string& style, Rgba body, Rgba trim, Image& bodyImg, Image& tintImg, Rgba tint) {
  // The scale comes from bodyImg and is used for both images, so they must have the same size. It
  // is 1 at 128 pixels, 1.25 at 160 and 2 at 256.
  double s = bodyImg.width() / 128.0;
  // Pens have to stay within the grid: the pencil's far corner, u = 156 and v = 10, already
  // reaches x = 127.4 of 128.
  PenFrame f{{10 * s, 118 * s}, s};
  Rgba wood{0xE9, 0xC8, 0x96, 255}, metal{0xC4, 0xC9, 0xD2, 255};
  auto poly = [&](Image& img, std::vector<Vec2> p, Rgba c) { FillPolygon(img, p, c); };
  if (style == "pencil") {
    poly(bodyImg, {f.At(10, -3.5), f.At(30, -10), f.At(30, 10), f.At(10, 3.5)}, wood);
    poly(bodyImg, f.Quad(30, 132, -10, 10), body);
    // A darker strip over the upper-left side of the barrel gives it some volume, so it has to
    // follow the full-width body.
    poly(bodyImg, f.Quad(30, 132, -10, -4), Shade(body, 0.88));
    poly(bodyImg, f.Quad(132, 142, -10.5, 10.5), metal);
    poly(bodyImg, f.Quad(142, 156, -10, 10), trim);
    poly(tintImg, {f.At(0, 0), f.At(11, -4), f.At(11, 4)}, tint);
    // The tint image is shown above the body image, so this band covers the barrel beneath it and
    // repeats the line colour near the end.
    poly(tintImg, f.Quad(100, 110, -10, 10), tint);
  } else if (style == "crayon") {
    poly(tintImg, {f.At(0, -5), f.At(18, -11), f.At(18, 11), f.At(0, 5)}, tint);
    poly(tintImg, f.Quad(18, 40, -11, 11), tint);
    poly(bodyImg, f.Quad(40, 128, -11.5, 11.5), body);
    // Bands start at u = 52, 70, 88 and 106.
    for (double u = 52; u < 124; u += 18) poly(bodyImg, f.Quad(u, u + 5, -11.5, 11.5), trim);
    poly(tintImg, f.Quad(128, 146, -11, 11), tint);
  } else if (style == "marker") {
    poly(tintImg, {f.At(0, -4), f.At(14, -7), f.At(14, 7), f.At(0, 4)}, tint);
    poly(bodyImg, f.Quad(14, 30, -9, 9), Shade(body, 0.8));
    poly(bodyImg, f.Quad(30, 130, -13, 13), body);
    poly(bodyImg, f.Quad(40, 120, -13, -7), Shade(body, 1.25));
    poly(bodyImg, f.Quad(76, 86, -13.5, 13.5), trim);
    poly(tintImg, f.Quad(130, 148, -13, 13), tint);
  } else if (style == "fountain") {
    poly(tintImg, {f.At(0, 0), f.At(8, -3), f.At(8, 3)}, tint);
    poly(bodyImg, {f.At(8, -3), f.At(32, -10), f.At(32, 10), f.At(8, 3)}, trim);
    poly(bodyImg, f.Quad(32, 40, -11, 11), metal);
    poly(bodyImg, f.Quad(40, 140, -11, 11), body);
    poly(bodyImg, f.Quad(40, 140, -11, -5), Shade(body, 1.3));
    poly(bodyImg, f.Quad(96, 101, -11.5, 11.5), trim);
    poly(tintImg, f.Quad(140, 150, -9, 9), tint);
  } else if (style == "brush") {
    poly(tintImg, {f.At(0, 0), f.At(10, -8), f.At(30, -10), f.At(30, 10), f.At(10, 8)}, tint);
    poly(bodyImg, f.Quad(30, 46, -10, 10), metal);
    poly(bodyImg, {f.At(46, -8), f.At(150, -5), f.At(150, 5), f.At(46, 8)}, body);
    poly(bodyImg, f.Quad(138, 150, -5, 5), trim);
  } else {  // wand
    poly(bodyImg, f.Quad(24, 150, -5, 5), body);
    for (double u = 34; u < 150; u += 22) poly(bodyImg, f.Quad(u, u + 8, -5.5, 5.5), trim);
    std::vector<Vec2> star;
    Vec2 c = f.At(12, 0);
    // Ten points, 36 degrees apart, alternate between radius 17 and 7. The first points straight
    // up, which is why the sine is subtracted.
    for (int i = 0; i < 10; ++i) {
      double r = (i % 2 ? 7 : 17) * s, a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
      star.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
    }
    poly(tintImg, star, tint);
  }
}

// Goes 60 percent of the way to white.
Rgba Lighter(Rgba c) { return Shade(c, 1.6); }

// Coordinates are on a 128-unit grid and k scales them, 2.5 for a 320-pixel image. Ears come
// before the face so that it covers their roots, and eyes, nose and mouth come after it.
void DrawHead(const std::string& animal, Rgba c, Image& img, const Palette& pal) {
  double k = img.width() / 128.0;
  auto C = [&](double x, double y, double r, Rgba col) { FillCircle(img, {x * k, y * k}, r * k, col); };
  // Ellipse whose normalised distance is scaled by the shorter radius. That is close to pixels at
  // the ends of the short axis; at the ends of the long one the distance grows more slowly, so the
  // edge is softer there.
  auto E = [&](double x, double y, double rx, double ry, Rgba col) {
    FillSdf(img, (x - rx) * k, (y - ry) * k, (x + rx) * k, (y + ry) * k, [&](double px, double py) {
      double dx = (px / k - x) / rx, dy = (py / k - y) / ry;
      return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry) * k;
    }, col);
  };
  // Takes the points by value because it scales them in place.
  auto T = [&](std::vector<Vec2> p, Rgba col) {
    for (Vec2& v : p) v = v * k;
    FillPolygon(img, p, col);
  };
  Rgba ink = pal.Ui("text"), white{255, 255, 255, 255}, pinkish = ParseColor("#F6A5B8");
  // Backdrop disc in a lighter tone of the head's colour, so the head stands out from it. Radius
  // 62 leaves a margin of 2 units.
  C(64, 64, 62, Lighter(c));
  Rgba face = c;
  if (animal == "cat" || animal == "fox") {
    T({{26, 50}, {34, 14}, {58, 38}}, face);
    T({{102, 50}, {94, 14}, {70, 38}}, face);
    T({{32, 44}, {36, 24}, {50, 38}}, pinkish);
    T({{96, 44}, {92, 24}, {78, 38}}, pinkish);
  } else if (animal == "bear" || animal == "panda") {
    Rgba ear = animal == "panda" ? ink : face;
    C(34, 36, 15, ear);
    C(94, 36, 15, ear);
  } else if (animal == "bunny") {
    E(46, 26, 10, 26, face);
    E(82, 26, 10, 26, face);
    E(46, 28, 5, 18, pinkish);
    E(82, 28, 5, 18, pinkish);
  } else if (animal == "frog") {
    // Bumps for the eyes; the face drawn later hides their lower part.
    C(40, 40, 18, face);
    C(88, 40, 18, face);
  } else if (animal == "owl") {
    T({{28, 46}, {34, 20}, {52, 40}}, face);
    T({{100, 46}, {94, 20}, {76, 40}}, face);
  }
  // Covers x 22 to 106 and y 34 to 110.
  E(64, 72, 42, 38, face);
  if (animal == "fox") {
    T({{26, 70}, {64, 110}, {102, 70}, {64, 86}}, white);
  }
  if (animal == "panda") {
    // Dark patches go under the eyes, which are white for the panda so that they show up on them.
    E(46, 68, 11, 14, ink);
    E(82, 68, 11, 14, ink);
  }
  if (animal == "owl") {
    C(46, 66, 16, white);
    C(82, 66, 16, white);
  }
  if (animal == "frog") {
    C(40, 40, 11, white);
    C(88, 40, 11, white);
    C(40, 42, 6, ink);
    C(88, 42, 6, ink);
    // The ring spans y 56 to 100. The rectangle of face colour then hides everything above y = 78,
    // which leaves the lower half as a smile.
    FillRing(img, {64 * k, 78 * k}, 20 * k, 4 * k, ink);
    FillRoundRect(img, 36 * k, 56 * k, 56 * k, 22 * k, 0, face);
  } else {
    C(46, 68, 6, animal == "panda" ? white : ink);
    C(82, 68, 6, animal == "panda" ? white : ink);
    C(48, 66, 2, white);
    C(84, 66, 2, white);
  }
  if (animal == "chick" || animal == "owl") {
    T({{56, 80}, {72, 80}, {64, 92}}, ParseColor("#F7A440"));
  } else if (animal != "frog") {
    E(64, 82, 6, 4.5, animal == "bear" || animal == "panda" ? ink : ParseColor("#E8788F"));
    // Two small rings side by side, with their upper part hidden by the rectangle that follows,
    // leave the two curves of the mouth.
    FillRing(img, {58 * k, 88 * k}, 6 * k, 2.5 * k, ink);
    FillRing(img, {70 * k, 88 * k}, 6 * k, 2.5 * k, ink);
    FillRoundRect(img, 50 * k, 78 * k, 28 * k, 8 * k, 0, face);
    // The rectangle covered y 78 to 86, nearly all of the nose, which spans 77.5 to 86.5, so the
    // nose is painted again on top.
    E(64, 82, 6, 4.5, animal == "bear" || animal == "panda" ? ink : ParseColor("#E8788F"));
  }
  if (animal == "chick") {
    E(64, 24, 6, 12, face);
  }
  // Alpha 150 lets the face colour show through the cheeks.
  C(34, 86, 7, WithAlpha(pinkish, 150));
  C(94, 86, 7, WithAlpha(pinkish, 150));
}

// Scale depends on the width alone, so callers choose heights of about 16/9 of the width to get
// the same picture at each size. A pattern that matches no branch, such as "plain", leaves the
// bare gradient.
Image Board(const Desc& sd, const Palette& pal, int w, int h) {
  Image img(w, h);
  FillVertical(img, ParseColor(sd["top"].String()), ParseColor(sd["bottom"].String()));
  std::string pattern = sd["pattern"].String();
  Rgba ink = WithAlpha(Shade(ParseColor(sd["bottom"].String()), 0.85), 140);
  double k = w / 360.0;
  // The seed starts from the same value in each call, so a skin's board, icon and frame get the
  // same scatter in proportion, and repeated builds give the same picture.
  unsigned seed = 7;
  // Linear congruential generator; unsigned arithmetic wraps by definition. The low 8 bits are
  // dropped because they repeat after a short cycle. Results run from 0 to 0.9999, the first being
  // 0.7077, and adding or reordering calls moves everything drawn afterwards.
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 10000 / 10000.0;
  };
  if (pattern == "dots") {
    // The step is truncated to whole pixels: 28 at width 360, 12 at 160 and 46 at 600. The width
    // must be at least 13, since a step of 0 would not advance.
    for (int y = 0; y < h; y += static_cast<int>(28 * k)) {
      // Odd rows start half a step in, which staggers the dots.
      for (int x = (y / static_cast<int>(28 * k)) % 2 ? static_cast<int>(14 * k) : 0; x < w; x += static_cast<int>(28 * k)) {
        FillCircle(img, {static_cast<double>(x), static_cast<double>(y)}, 4 * k, ink);
      }
    }
  } else if (pattern == "leaves") {
    for (int i = 0; i < 40; ++i) {
      double x = rnd() * w, y = rnd() * h, r = (6 + rnd() * 6) * k;
      // Halving dx makes the leaf twice as wide as it is high, matching the box of 2r by r on
      // either side of its centre.
      FillSdf(img, x - r * 2, y - r, x + r * 2, y + r, [&](double px, double py) {
        double dx = (px - x) / 2, dy = py - y;
        return std::sqrt(dx * dx + dy * dy) - r;
      }, ink);
    }
  } else if (pattern == "stars") {
    for (int i = 0; i < 46; ++i) {
      double x = rnd() * w, y = rnd() * h, r = (3 + rnd() * 6) * k;
      std::vector<Vec2> st;
      for (int j = 0; j < 10; ++j) {
        // Inner points sit at 0.45 of the outer radius.
        double rr = j % 2 ? r * 0.45 : r, a = std::numbers::pi / 2 + j * std::numbers::pi / 5;
        st.push_back({x + rr * std::cos(a), y - rr * std::sin(a)});
      }
      FillPolygon(img, st, WithAlpha(pal.Ui("panel"), 200));
    }
  }
  return img;
}

}  // namespace

// Handles pens, skins and heads in separate blocks, so all three files have to be in `folder`.
// Records keep the order of the entries in the files.
ItemTables BuildItems(const std::string& folder, const Palette& palette, Output& out) {
  ItemTables t;
  const std::string ui = std::string(kRes) + "LoadArt/UI/";
  {
    std::string file = folder + "/pens.json";
    // The Desc objects are built on a pointer to this document, so it has to stay alive for as
    // long as they are used.
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc top(&doc, file, "");
    top.Members({"pens"});
    Desc pens = top["pens"];
    std::map<int, std::size_t> seen;
    for (std::size_t i = 0; i < pens.Size(); ++i) {
      Desc p = pens.At(i);
      p.Members({"id", "name", "style", "unlock", "unlockLevel", "body", "trim"});
      int id = p["id"].Int();
      if (id <= 0) p["id"].Fail("a pen id must be positive");
      // The id becomes part of the file names, so two entries sharing one would write to the same
      // paths.
      CheckUniqueId(seen, pens, i, id);
      int unlock = UnlockOf(p["unlock"]);
      if (unlock == 1 && p.Int("unlockLevel", 0) <= 0) {
        p.Fail("a pen with unlock \"Level\" needs \"unlockLevel\": the number of line levels finished that opens it");
      }
      // Turns down a level that would have no effect, so the file cannot suggest a condition that
      // does not apply.
      if (unlock != 1 && p.Has("unlockLevel")) p["unlockLevel"].Fail("counts only with \"unlock\": \"Level\"");
      if (p.Has("name")) t.texts.push_back({file + ": " + p.path() + ".name", p["name"].String()});
      std::string n = std::to_string(id),
                  style = p["style"].OneOf("pen style", {"pencil", "crayon", "marker", "fountain", "brush", "wand"});
      Rgba body = palette.Color(p["body"]), trim = palette.Color(p["trim"]);
      Image bodyImg(128, 128), tintImg(128, 128);
      // The tinted part is drawn in white so that multiplying by the line colour gives exactly
      // that colour.
      DrawPen(style, body, trim, bodyImg, tintImg, {255, 255, 255, 255});
      std::string dir = std::string(kRes) + "LoadArt/Game/Brush/";
      out.Png(dir + "Pen" + n + "_body.png", bodyImg);
      out.Png(dir + "Pen" + n + "_tint.png", tintImg);
      // Children sit so that the tip lies on the root's origin.
      TNode root{"Pen" + n};
      // The key "Pen" refers to the child of that name below, the tinted sprite, so the reference
      // and the node name have to change together.
      root.Add("ReferenceCollector",
               {{"data", fw::JsonValue::Array{fw::JsonValue::Object{{"key", "Pen"}, {"gameObject", NodeRef("Pen")}}}}});
      TNode b{"Body"};
      // The tip is drawn at (10, 118) of 128, which is 54 pixels left of and below the centre. At
      // 100 pixels to the unit that is 0.54, so moving the tip in DrawPen means changing both
      // offsets.
      b.transform = {{"localPosition", Vec(0.54, 0.54, 0)}};
      b.Add("SpriteRenderer", {{"sprite", dir + "Pen" + n + "_body.png"}, {"sortingOrder", 0}});
      TNode pen{"Pen"};
      pen.transform = {{"localPosition", Vec(0.54, 0.54, 0)}};
      pen.Add("SpriteRenderer", {{"sprite", dir + "Pen" + n + "_tint.png"}, {"sortingOrder", 1}});
      root.Child(std::move(b)).Child(std::move(pen));
      out.Text(dir + "Pen" + n + ".prefab", TemplateText(root));
      // Icons show the pen in its own colours with a sample colour in the tinted part.
      Rgba sample = palette.Color(p["trim"]);
      // Pencil, crayon and brush show red as the sample; the other styles reuse their trim colour.
      if (style == "crayon" || style == "brush" || style == "pencil") sample = palette.colors.at("red");
      // The pen is drawn afresh at each size instead of being scaled, so edges stay sharp. The
      // smaller one alone goes into `pictures`, which lists a pen once.
      for (auto [size, sub] : {std::pair{160, "PenIcon"}, std::pair{256, "PenProgress"}}) {
        Image a(size, size), tint(size, size);
        DrawPen(style, body, trim, a, tint, sample);
        a.Draw(tint, 0, 0);
        out.Png(ui + sub + "/" + n + ".png", a);
        if (size == 160) t.pictures.emplace_back("pen " + n + " " + p.String("name", style), a);
      }
      fw::JsonValue::Object rec{{"ID", id},
                                {"UnlockType", unlock},
                                {"UnlockLevel", p.Int("unlockLevel", 0)},
                                {"IconPath", ui + "PenIcon/" + n + ".png"},
                                {"ProgressPath", ui + "PenProgress/" + n + ".png"},
                                {"GamePath", dir + "Pen" + n + ".prefab"}};
      t.brushes.emplace_back(n, std::move(rec));
    }
  }
  {
    std::string file = folder + "/skins.json";
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc top(&doc, file, "");
    top.Members({"skins"});
    Desc skins = top["skins"];
    std::map<int, std::size_t> seen;
    for (std::size_t i = 0; i < skins.Size(); ++i) {
      Desc s = skins.At(i);
      s.Members({"id", "name", "unlock", "top", "bottom", "pattern", "accent"});
      int id = s["id"].Int();
      if (id <= 0) s["id"].Fail("a skin id must be positive");
      CheckUniqueId(seen, skins, i, id);
      // The result is not needed because Board reads the pattern itself. The check matters since
      // Board would draw a misspelt name as a plain gradient.
      s["pattern"].OneOf("skin pattern", {"plain", "dots", "leaves", "stars"});
      if (s.Has("name")) t.texts.push_back({file + ": " + s.path() + ".name", s["name"].String()});
      std::string n = std::to_string(id);
      std::string dir = std::string(kRes) + "LoadArt/Game/Artboard/";
      Image board = Board(s, palette, 360, 640);
      out.Png(dir + "Board" + n + ".png", board);
      // The HUD's header band shows the board's top as the default framing shows it, so the
      // picture a stroke's camera enlarges passes under the header rather than over it.
      out.Png(ui + "SkinBtn/" + n + "/header.png", board.Crop(0, 0, 360, 96));
      Image card(280, 280);
      // The shadow is the same shape 4 pixels lower, so it shows as a thin rim under the card.
      FillRoundRect(card, 2, 6, 276, 272, 18, palette.Ui("shadow"));
      FillRoundRect(card, 2, 2, 276, 272, 18, palette.Ui("paper"));
      out.Png(dir + "Card" + n + ".png", card);
      // The board fills a 720 x 1280 view at the default camera size; the card sits under the
      // 512 x 512 artboard.
      TNode root{"Skin" + n};
      TNode bg{"Board"};
      bg.transform = {{"localScale", Vec(2, 2, 1)}};
      // The board sorts below the card at -150, and both sort below the pen sprites at 0 and 1.
      bg.Add("SpriteRenderer", {{"sprite", dir + "Board" + n + ".png"}, {"sortingOrder", -200}});
      TNode cd{"Card"};
      cd.transform = {{"localScale", Vec(2, 2, 1)}};
      cd.Add("SpriteRenderer", {{"sprite", dir + "Card" + n + ".png"}, {"sortingOrder", -150}});
      root.Child(std::move(bg)).Child(std::move(cd));
      out.Text(dir + "Skin" + n + ".prefab", TemplateText(root));
      // 160 by 284 keeps the proportions of 360 by 640, and (284 - 160) / 2 = 62 crops the middle
      // square.
      Image icon = Board(s, palette, 160, 284).Crop(0, 62, 160, 160);
      FillRoundRect(icon, 30, 30, 100, 100, 10, palette.Ui("paper"));
      // Serves as a mask: its alpha alone is used below, multiplied into the icon's to round the
      // corners while keeping their edges smooth.
      Image rounded(160, 160);
      FillRoundRect(rounded, 0, 0, 160, 160, 28, {255, 255, 255, 255});
      for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
          Rgba c = icon.At(x, y);
          c.a = static_cast<std::uint8_t>(c.a * rounded.At(x, y).a / 255);
          icon.Set(x, y, c);
        }
      }
      out.Png(ui + "SkinIcon/" + n + ".png", icon);
      t.pictures.emplace_back("skin " + n + " " + s.String("name", ""), icon);
      Image frame = Board(s, palette, 600, 1067).Crop(0, 233, 600, 600);
      // Cuts a window of 480 by 480 with corner radius 20 from the middle and leaves a 60-pixel
      // frame. The half size is 220 + 20 = 240, so at (540, 300) the distance is 0, right on the
      // edge.
      EraseSdf(frame, 60, 60, 540, 540, [](double x, double y) {
        double qx = std::abs(x - 300) - 220, qy = std::abs(y - 300) - 220;
        return Length({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - 20;
      });
      out.Png(ui + "SkinFrame/" + n + ".png", frame);
      fw::JsonValue::Object rec{{"ID", id},
                                {"UnlockType", UnlockOf(s["unlock"])},
                                {"IconPath", ui + "SkinIcon/" + n + ".png"},
                                {"GamePath", dir + "Skin" + n + ".prefab"},
                                {"GameIconPath", ui + "SkinFrame/" + n + ".png"}};
      t.skins.emplace_back(n, std::move(rec));
      // Accents are paired with the numeric id, while the records are paired with its text form.
      t.skinAccents.emplace_back(id, palette.Color(s["accent"]));
    }
  }
  {
    std::string file = folder + "/heads.json";
    fw::JsonValue doc = Desc::ReadFile(file);
    Desc root(&doc, file, "");
    root.Members({"heads", "names"});
    Desc heads = root["heads"];
    for (std::size_t i = 0; i < heads.Size(); ++i) {
      Desc h = heads.At(i);
      h.Members({"id", "name", "animal", "color"});
      int id = h["id"].Int();
      // The id must match the position: the third entry, i = 2, needs id 3. That rules out gaps
      // and repeats, so CheckUniqueId is not needed here.
      if (id != static_cast<int>(i) + 1) h["id"].Fail("head ids run 1 to the number of heads, in order");
      // Drawn at the size the login window shows it (about 307 px), so it is never scaled up.
      Image img(320, 320);
      std::string animal = h["animal"].OneOf("animal", {"cat", "bear", "bunny", "fox", "panda", "frog", "owl", "chick"});
      DrawHead(animal, palette.Color(h["color"]), img, palette);
      // One string serves the written file and the record, so they cannot drift apart.
      std::string key = ui + "Head/" + std::to_string(id) + ".png";
      out.Png(key, img);
      t.texts.push_back({file + ": " + h.path() + ".name", h["name"].String()});
      t.pictures.emplace_back("head " + std::to_string(id) + " " + h["name"].String(), img);
      t.heads.emplace_back(std::to_string(id),
                           fw::JsonValue::Object{{"ID", id}, {"Name", h["name"].String()}, {"IconPath", key}});
    }
    // Head names are numbered from 1 on their own, independently of the heads, and have no
    // picture.
    Desc names = root["names"];
    for (std::size_t i = 0; i < names.Size(); ++i) {
      Desc nm = names.At(i);
      nm.Members({"id", "name"});
      t.texts.push_back({file + ": " + nm.path() + ".name", nm["name"].String()});
      int id = nm["id"].Int();
      if (id != static_cast<int>(i) + 1) nm["id"].Fail("head-name ids run 1 to the number of names, in order");
      t.headNames.emplace_back(std::to_string(id), fw::JsonValue::Object{{"ID", id}, {"Name", nm["name"].String()}});
    }
  }
  return t;
}

}  // namespace content_tools
