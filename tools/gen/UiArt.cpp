/*
 * Draws the interface art and the tool art of the game from palette colours, simple shapes and
 * icons. BuildUiArt sends its PNG sprites through Writer, which stores each file and notes its
 * size and slice borders; that list is the result. BuildToolArt writes straight to Output and also
 * authors node templates, which refer to the images by the keys they were written under. A missing
 * palette name throws part way, after earlier files have been written.
 */
#include "tools/gen/UiArt.h"

#include <cmath>
#include <numbers>

#include "tools/gen/Icons.h"
#include "tools/gen/LineLevel.h"
#include "tools/gen/Text.h"

namespace content_tools {

namespace {

const std::string kUi = std::string(kRes) + "LoadArt/UI/";

// Pairs the output with the list of sprites written, so that a file and its entry cannot drift
// apart. It holds the output by reference and must not outlive it.
struct Writer {
  Output& out;
  std::vector<UiSprite> list;
  void Put(const std::string& rel, const Image& img, int l = 0, int b = 0, int r = 0, int t = 0) {
    // Borders run left, bottom, right, top, in the parameters as in the array; swapping bottom and
    // top would misplace the slices of buttons, whose two differ.
    const int border[4] = {l, b, r, t};
    // With no border the sprite is stored as a plain PNG; one nonzero side is enough to make it
    // sliced.
    if (l + b + r + t > 0) {
      out.SlicedPng(kUi + rel, img, border);
    } else {
      out.Png(kUi + rel, img);
    }
    list.push_back({kUi + rel, img.width(), img.height(), l, b, r, t});
  }
};

// A raised button: a darker lip below a rounded face.
Image Button(int w, int h, double radius, Rgba face, bool pressed) {
  Image img(w, h);
  // For a height of 112, the raised face covers rows 0 to 104 and shows 8 pixels of lip. Pressed,
  // it covers 2 to 111 and shows 1, so the button seems to sink without changing the sprite's
  // size.
  double lip = pressed ? 3 : 8;
  FillRoundRect(img, 0, lip, w, h - lip, radius, Shade(face, 0.78));
  FillRoundRect(img, 0, pressed ? lip - 1 : 0, w, h - lip, radius, pressed ? Shade(face, 0.9) : face);
  // The highlight ends above row 44 in both states (39.3 raised, 43.9 pressed). The callers slice
  // 44 pixels off the top, so it is not stretched in height; keep the two in step.
  FillRoundRect(img, radius * 0.5, 6 + (pressed ? lip : 0), w - radius, (h - lip) * 0.32, radius * 0.45,
                WithAlpha({255, 255, 255, 255}, 46));
  return img;
}

Image Round(int size, Rgba face, bool pressed, const std::string& icon) {
  Image img(size, size);
  // The radius leaves room for the largest lip: at size 112 it is 52, with the lip centred at 60
  // and the face at 52, so together they fill rows 0 to 112.
  double lip = pressed ? 3 : 8, r = (size - 8) / 2.0;
  FillCircle(img, {size / 2.0, size / 2.0 + lip / 2}, r, Shade(face, 0.78));
  FillCircle(img, {size / 2.0, size / 2.0 - lip / 2 + (pressed ? lip / 2 : 0)}, r, pressed ? Shade(face, 0.9) : face);
  if (!icon.empty()) {
    // The icon takes half the button's size, 60 pixels on a button of 120.
    int is = size * 56 / 112;
    Image g = DrawIcon(icon, is);
    // The icon moves with the face: on a 120 pixel button its top is at 26 when raised and at 31
    // when pressed.
    img.Draw(g, (size - is) / 2, (size - is) / 2 - static_cast<int>(lip / 2) + (pressed ? 2 : 0));
  }
  return img;
}

Image Confetti(int w, int h, Rgba top, Rgba bottom, const std::vector<Rgba>& colors, unsigned seed) {
  Image img(w, h);
  FillVertical(img, top, bottom);
  // A small generator of numbers from 0 up to, but not including, 1. It advances the function's
  // own copy of the seed, so a given seed always scatters the pieces alike.
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 10000 / 10000.0;
  };
  // Soft rays from the centre, then confetti pieces.
  for (int i = 0; i < 12; ++i) {
    // Twelve rays, 30 degrees apart and about 13 wide. At 720 x 1280 the farthest corner is about
    // 825 pixels from the centre, so a length of 1600 reaches beyond the picture.
    double a0 = i * std::numbers::pi / 6, a1 = a0 + std::numbers::pi / 14;
    Vec2 c{w / 2.0, h * 0.42};
    FillPolygon(img, {c, {c.x + std::cos(a0) * 1600, c.y + std::sin(a0) * 1600}, {c.x + std::cos(a1) * 1600, c.y + std::sin(a1) * 1600}},
                WithAlpha({255, 255, 255, 255}, 34));
  }
  for (int i = 0; i < 70; ++i) {
    // The numbers are drawn in this order, with the colour as the fifth. Adding or dropping a draw
    // shifts the sequence and changes each later piece.
    double x = rnd() * w, y = rnd() * h, s = 6 + rnd() * 10, a = rnd() * std::numbers::pi;
    // The colour list must not be empty, since its size is the divisor here.
    Rgba c = WithAlpha(colors[static_cast<std::size_t>(rnd() * colors.size()) % colors.size()], 190);
    if (i % 3 == 0) {
      FillCircle(img, {x, y}, s * 0.6, c);
    } else {
      // d is half the length and e, at right angles to it, half the width: s = 10 makes a strip of
      // 20 by 8 pixels turned by a.
      Vec2 d{std::cos(a) * s, std::sin(a) * s}, e{-std::sin(a) * s * 0.4, std::cos(a) * s * 0.4};
      FillPolygon(img, {{x - d.x - e.x, y - d.y - e.y}, {x + d.x - e.x, y + d.y - e.y}, {x + d.x + e.x, y + d.y + e.y}, {x - d.x + e.x, y - d.y + e.y}}, c);
    }
  }
  return img;
}

// An asset entry of a node reference collector.
fw::JsonValue AssetRef(const std::string& key, const char* type) {
  // The collector's entry for a file, naming its key and type; NodeRef is the counterpart for a
  // node of the same template.
  return fw::JsonValue::Object{{"asset", key}, {"type", type}};
}

}  // namespace

std::vector<UiSprite> BuildUiArt(const Palette& p, const std::vector<std::pair<int, Rgba>>& skinAccents, Output& out) {
  // The list in w gathers the sprites across the blocks below and is returned at the end.
  Writer w{out, {}};
  Rgba white{255, 255, 255, 255};
  // Panels.
  {
    Image panel(96, 96);
    FillRoundRect(panel, 0, 0, 96, 96, 32, p.Ui("panelEdge"));
    // Inset by 2 with a radius smaller by 2, so the rim keeps an even width round the corners. The
    // 40 pixel borders contain the whole 32 pixel corner.
    FillRoundRect(panel, 2, 2, 92, 92, 30, p.Ui("panel"));
    w.Put("Common/panel.png", panel, 40, 40, 40, 40);
    Image shadow(112, 112);
    // Eight faint layers, largest first, pile up towards the middle, which gives a soft edge. The
    // largest spans rows 4 to 112 while the panel drawn over it spans 6 to 102, so the shadow
    // shows mostly below.
    for (int i = 8; i >= 1; --i) FillRoundRect(shadow, 8 - i, 12 - i, 96 + 2 * i, 96 + 2 * i - 4, 32 + i, WithAlpha(p.Ui("shadow"), 10));
    FillRoundRect(shadow, 8, 6, 96, 96, 32, p.Ui("panel"));
    // The bottom border is the widest (52) because it must hold the panel's corner and the 10
    // pixels of shadow under it.
    w.Put("Common/panel_shadow.png", shadow, 48, 52, 48, 44);
    Image inset(64, 64);
    FillRoundRect(inset, 0, 0, 64, 64, 20, p.Ui("backgroundLow"));
    w.Put("Common/panel_inset.png", inset, 24, 24, 24, 24);
    Image header(96, 96);
    FillRoundRect(header, 0, 0, 96, 96, 32, p.Ui("primary"));
    w.Put("Common/panel_header.png", header, 40, 40, 40, 40);
    Image dim(8, 8, white);
    w.Put("Common/white.png", dim);
    Image bg(360, 640);
    FillVertical(bg, p.Ui("background"), p.Ui("backgroundLow"));
    for (int y = 20; y < 640; y += 40) {
      // Every other row starts half a step to the right: y = 20 starts at x = 0, y = 60 at x = 20.
      for (int x = (y / 40) % 2 ? 20 : 0; x < 360; x += 40) FillCircle(bg, {double(x), double(y)}, 2.2, WithAlpha(p.Ui("panelEdge"), 160));
    }
    w.Put("Common/bg_main.png", bg);
  }
  // Buttons, each with a pressed state; faces at least 88 px tall.
  for (const char* c : {"primary", "success", "warning", "danger", "pink", "violet", "disabled"}) {
    // The bottom border is 8 wider than the others, to hold the lip as well as the corner. Both
    // states share one size and one set of borders, so swapping them does not move the layout.
    w.Put(std::string("Common/button_") + c + ".png", Button(128, 112, 36, p.Ui(c), false), 44, 52, 44, 44);
    w.Put(std::string("Common/button_") + c + "_pressed.png", Button(128, 112, 36, p.Ui(c), true), 44, 52, 44, 44);
  }
  {
    Image b = Button(128, 112, 36, p.Ui("panel"), false);
    w.Put("Common/button_light.png", b, 44, 52, 44, 44);
    w.Put("Common/button_light_pressed.png", Button(128, 112, 36, p.Ui("panel"), true), 44, 52, 44, 44);
    w.Put("Common/button_round.png", Round(112, p.Ui("primary"), false, ""));
    w.Put("Common/button_round_light.png", Round(112, p.Ui("panel"), false, ""));
  }
  // Icons: white, tinted by the image colour; 96 px and a small 48 px form.
  for (const std::string& name : IconNames()) {
    // Drawn separately at each size instead of scaling the large one down.
    w.Put("Common/Icon/" + name + ".png", DrawIcon(name, 96));
    w.Put("Common/Icon/" + name + "_48.png", DrawIcon(name, 48));
  }
  // Frames, badges, red dot, progress bar parts, toggles.
  {
    Image frame(128, 128);
    FillRoundRect(frame, 0, 0, 128, 128, 28, p.Ui("gold"));
    FillRoundRect(frame, 4, 4, 120, 120, 24, Shade(p.Ui("gold"), 1.25));
    // The function is the signed distance to a rounded square, negative inside: half size 36 + 12
    // = 48 about the centre 64, so the hole runs from 16 to 112 with corners of radius 12. The
    // bounds passed beside it are those same limits and must change with it.
    EraseSdf(frame, 16, 16, 112, 112, [](double x, double y) {
      double qx = std::abs(x - 64) - 36, qy = std::abs(y - 64) - 36;
      return Length({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - 12;
    });
    w.Put("Common/frame_gold.png", frame, 40, 40, 40, 40);
    Image card(96, 96);
    FillRoundRect(card, 0, 0, 96, 96, 24, p.Ui("panelEdge"));
    FillRoundRect(card, 3, 3, 90, 90, 21, p.Ui("paper"));
    w.Put("Common/frame_card.png", card, 32, 32, 32, 32);
    Image sel(96, 96);
    FillRoundRect(sel, 0, 0, 96, 96, 26, p.Ui("success"));
    // The same distance with half size 22 + 20 = 42 about 48, which leaves a frame 6 pixels wide.
    EraseSdf(sel, 6, 6, 90, 90, [](double x, double y) {
      double qx = std::abs(x - 48) - 22, qy = std::abs(y - 48) - 22;
      return Length({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - 20;
    });
    w.Put("Common/frame_selected.png", sel, 32, 32, 32, 32);
    Image dot(32, 32);
    FillCircle(dot, {16, 16}, 15, white);
    FillCircle(dot, {16, 16}, 12, p.Ui("danger"));
    w.Put("Common/red_dot.png", dot);
    Image badge(64, 64);
    FillCircle(badge, {32, 32}, 31, white);
    FillCircle(badge, {32, 32}, 27, p.Ui("danger"));
    w.Put("Common/badge_circle.png", badge);
    Image newBadge(112, 56);
    FillRoundRect(newBadge, 0, 0, 112, 56, 28, p.Ui("danger"));
    Image t = RenderText("NEW", 30, true, white);
    // Centred by the measured size of the text, which depends on the font.
    newBadge.Draw(t, (112 - t.width()) / 2, (56 - t.height()) / 2);
    w.Put("Common/badge_new.png", newBadge);
    Image ribbon(256, 96);
    // The notched tails are drawn first and reach x = 36, under the body that begins at 24, so no
    // gap opens between them. The side borders of 64 keep them from being stretched.
    FillPolygon(ribbon, {{0, 24}, {36, 24}, {36, 88}, {0, 88}, {16, 56}}, Shade(p.Ui("danger"), 0.8));
    FillPolygon(ribbon, {{256, 24}, {220, 24}, {220, 88}, {256, 88}, {240, 56}}, Shade(p.Ui("danger"), 0.8));
    FillRoundRect(ribbon, 24, 8, 208, 72, 12, p.Ui("danger"));
    w.Put("Common/badge_ribbon.png", ribbon, 64, 16, 64, 16);
    Image track(64, 32), fill(64, 32);
    FillRoundRect(track, 0, 0, 64, 32, 16, p.Ui("backgroundLow"));
    // A light fill, so the dark number on the bar reads over the filled and the empty part.
    FillRoundRect(fill, 0, 0, 64, 32, 16, Mix(p.Ui("success"), white, 0.4));
    FillRoundRect(fill, 8, 5, 48, 8, 4, WithAlpha(white, 70));
    // Borders of 15 above and below leave 2 of the 32 rows to stretch; 16 would leave none. The
    // sides take the full 16 pixel radius of the round ends.
    w.Put("Common/progress_track.png", track, 16, 15, 16, 15);
    w.Put("Common/progress_fill.png", fill, 16, 15, 16, 15);
    Image knob(40, 40);
    FillCircle(knob, {20, 21}, 18, WithAlpha(p.Ui("shadow"), 60));
    FillCircle(knob, {20, 19}, 17, white);
    w.Put("Common/progress_knob.png", knob);
    for (bool on : {true, false}) {
      Image tg(120, 72);
      FillRoundRect(tg, 0, 0, 120, 72, 36, on ? p.Ui("success") : p.Ui("disabled"));
      // The knob shares its centre with one of the round ends, 36 from the left or 120 - 36 = 84,
      // which leaves 8 pixels around it.
      FillCircle(tg, {on ? 84.0 : 36.0, 36}, 28, white);
      w.Put(std::string("Common/toggle_") + (on ? "on" : "off") + ".png", tg);
    }
    Image lockCover(96, 96);
    FillRoundRect(lockCover, 0, 0, 96, 96, 24, WithAlpha(p.Ui("text"), 120));
    Image lk = DrawIcon("lock", 48);
    lockCover.Draw(lk, 24, 24);
    w.Put("Common/lock_cover.png", lockCover, 32, 32, 32, 32);
    Image swatch(112, 112);
    FillCircle(swatch, {56, 58}, 50, WithAlpha(p.Ui("shadow"), 90));
    FillCircle(swatch, {56, 54}, 50, white);
    FillCircle(swatch, {56, 54}, 42, {235, 235, 235, 255});
    w.Put("Common/color_swatch.png", swatch);
    Image ring(128, 128);
    FillRing(ring, {64, 64}, 58, 8, p.Ui("text"));
    w.Put("Common/color_selected.png", ring);
    // A pointing hand, outlined so it shows on any colour, with a tap ring at its fingertip; the
    // fingertip is at (0.36, 0.125) from the top left, where the templates put the pivot.
    Image hand(160, 160);
    // The tap ring's centre gives the fingertip point: 58 / 160 = 0.3625 and 20 / 160 = 0.125.
    // Moving it means moving the pivot in the templates too.
    FillCircle(hand, {58, 20}, 22, WithAlpha(white, 140));
    FillRing(hand, {58, 20}, 22, 5, p.Ui("primary"));
    // Draws the whole hand in one colour, each part widened by `grow` on both sides.
    auto handShape = [&](double grow, Rgba c) {
      StrokePolyline(hand, {{58, 24}, {58, 96}}, 26 + 2 * grow, c);  // index finger
      StrokePolyline(hand, {{84, 88}, {84, 104}}, 24 + 2 * grow, c);
      StrokePolyline(hand, {{106, 94}, {106, 108}}, 22 + 2 * grow, c);
      StrokePolyline(hand, {{126, 102}, {126, 112}}, 20 + 2 * grow, c);
      FillRoundRect(hand, 46 - grow, 92 - grow, 92 + 2 * grow, 60 + 2 * grow, 24 + grow, c);  // palm
      StrokePolyline(hand, {{54, 126}, {34, 104}}, 22 + 2 * grow, c);  // thumb
    };
    // The dark, wider hand must come first: the white one then covers everything but a 5 pixel
    // rim, including the outlines where fingers and palm overlap.
    handShape(5, p.Ui("text"));
    handShape(0, white);
    w.Put("Common/tap_hint.png", hand);
    // A halo drawn around a round button, clear inside so the button's icon stays readable.
    Image halo(160, 160);
    FillRing(halo, {80, 80}, 74, 6, WithAlpha(p.Ui("primary"), 70));
    FillRing(halo, {80, 80}, 68, 6, WithAlpha(p.Ui("primary"), 210));
    w.Put("Common/hint_ring.png", halo);
  }
  // The skinned buttons of every artboard skin: face in the skin's colour, "1" up, "2" pressed.
  const std::vector<std::pair<std::string, std::string>> skinned = {
      {"zhu_shezhi", "settings"}, {"zhu_fanhui", "back"},        {"zhu_huabi", "brush"},    {"zhu_meishu", "palette"},
      {"zhu_shangyibu", "undo"},  {"zhu_tiaoguan", "skip"},     {"zhu_tujian", "book"},    {"zhu_tuichu", "exit"}};
  for (const auto& [id, accent] : skinAccents) {
    for (const auto& [name, icon] : skinned) {
      // The state number is appended to this stem, so skin 3 gets "SkinBtn/3/zhu_shezhi1.png" and
      // "SkinBtn/3/zhu_shezhi2.png". The number comes from the caller's list.
      std::string dir = "SkinBtn/" + std::to_string(id) + "/" + name;
      w.Put(dir + "1.png", Round(120, accent, false, icon));
      w.Put(dir + "2.png", Round(120, accent, true, icon));
    }
  }
  // Result backgrounds (".jpg", as the windows name them).
  {
    std::vector<std::pair<std::string, std::string>> bgs = {{"#FFF4E0", "#FFD9B0"}, {"#E6F4FF", "#BFE1FA"}, {"#EAF8EE", "#BFE8CC"},
                                                             {"#FDEBF3", "#F7C6DC"}, {"#F0EBFF", "#D2C6F7"}};
    std::vector<Rgba> conf;
    // These seven names must be in the palette's "colors"; a missing one throws std::out_of_range,
    // not the DescError that Ui gives.
    for (const char* c : {"red", "orange", "yellow", "green", "blue", "violet", "pink"}) conf.push_back(p.colors.at(c));
    for (std::size_t i = 0; i < bgs.size(); ++i) {
      // The seeds are 17, 48, 79 and so on, so each background has its own scatter and keeps it
      // from run to run.
      Image img = Confetti(720, 1280, ParseColor(bgs[i].first), ParseColor(bgs[i].second), conf, 17u + static_cast<unsigned>(i) * 31u);
      std::string key = kUi + "Window_Settlement/beijing" + std::to_string(i + 1) + ".jpg";
      out.Jpg(key, img);
      // Writer::Put makes PNG files only, so the entry for this JPEG is added by hand. Without it
      // the returned list would lack these pictures.
      w.list.push_back({key, 720, 1280});
    }
  }
  // Collection art per theme key "1" to "7" (title colour, background colour).
  const std::vector<std::pair<std::string, std::string>> themes = {{"#47AC82", "#6AC19F"}, {"#3C8EE0", "#60AAE7"},
                                                                   {"#47A8AE", "#69C1C3"}, {"#845EE5", "#A483EB"},
                                                                   {"#E968AB", "#EE8DC2"}, {"#DF4D40", "#E67263"},
                                                                   {"#F48735", "#F5A65B"}};
  for (std::size_t i = 0; i < themes.size(); ++i) {
    // File names count from 1, so the position of a pair in the list is its theme key; reordering
    // the list recolours the themes.
    std::string k = std::to_string(i + 1);
    Rgba title = ParseColor(themes[i].first), bg = ParseColor(themes[i].second);
    Image card(320, 420);
    FillRoundRect(card, 0, 0, 320, 420, 32, bg);
    for (int y = 24; y < 420; y += 36) {
      for (int x = (y / 36) % 2 ? 18 : 36; x < 320; x += 36) FillCircle(card, {double(x), double(y)}, 3, WithAlpha(white, 60));
    }
    FillRoundRect(card, 20, 20, 280, 280, 24, WithAlpha(white, 70));
    w.Put("Window_Collection/bg_" + k + ".png", card, 40, 40, 40, 40);
    Image bottom(320, 100);
    FillRoundRect(bottom, 0, 0, 320, 100, 32, title);
    // A square-cornered strip over the top 40 rows fills in the upper rounding of 32, so only the
    // lower corners stay round. The top border of 0 below matches that flat edge.
    FillRoundRect(bottom, 0, 0, 320, 40, 0, title);
    w.Put("Window_Collection/bottom_" + k + ".png", bottom, 40, 40, 40, 0);
    Image screen(720, 1280);
    FillVertical(screen, Shade(bg, 1.35), bg);
    for (int y = 40; y < 1280; y += 64) {
      for (int x = (y / 64) % 2 ? 32 : 0; x < 720; x += 64) FillCircle(screen, {double(x), double(y)}, 5, WithAlpha(white, 55));
    }
    w.Put("Window_FillColorRoyal/bg_" + k + ".png", screen);
    Image banner(560, 128);
    FillPolygon(banner, {{0, 30}, {70, 30}, {70, 118}, {0, 118}, {26, 74}}, Shade(title, 0.78));
    FillPolygon(banner, {{560, 30}, {490, 30}, {490, 118}, {560, 118}, {534, 74}}, Shade(title, 0.78));
    // As on the ribbon, the body starts at 40, over tails that reach 70; the side borders of 96
    // take in both tails whole.
    FillRoundRect(banner, 40, 8, 480, 96, 20, title);
    FillRoundRect(banner, 56, 18, 448, 22, 11, WithAlpha(white, 50));
    w.Put("Window_FillColorRoyal/title_" + k + ".png", banner, 96, 24, 96, 24);
  }
  // The settlement's difficulty and stars, the gallery's card.
  {
    Image star(96, 96), starOff(96, 96);
    Image s1 = DrawIcon("star", 96, p.Ui("gold")), s0 = DrawIcon("star", 96, p.Ui("disabled"));
    star.Draw(s1, 0, 0);
    starOff.Draw(s0, 0, 0);
    w.Put("Common/star_on.png", star);
    w.Put("Common/star_off.png", starOff);
    Image coin = DrawIcon("coin", 96, p.Ui("gold"));
    w.Put("Common/coin.png", coin);
    Image adTag(112, 56);
    FillRoundRect(adTag, 0, 0, 112, 56, 28, p.Ui("warning"));
    Image v = DrawIcon("video", 40);
    adTag.Draw(v, 12, 8);
    Image ad = RenderText("AD", 28, true, white);
    // Only the height is centred; the text starts at 58, just past the icon, which ends at 12 + 40
    // = 52.
    adTag.Draw(ad, 58, (56 - ad.height()) / 2);
    w.Put("Common/badge_ad.png", adTag);
  }
  return w.list;
}

// Keys written here are recorded by Output but not returned, unlike those of BuildUiArt.
void BuildToolArt(const Palette& p, Output& out) {
  const std::string tools = std::string(kRes) + "Tools/";
  Rgba white{255, 255, 255, 255};
  // Start and end markers: a soft halo below ("Down") and a bright dot above ("Top").
  for (bool start : {true, false}) {
    Rgba c = start ? p.Ui("success") : p.Ui("danger");
    Image down(64, 64), top(40, 40);
    FillCircle(down, {32, 32}, 30, WithAlpha(c, 70));
    FillRing(down, {32, 32}, 26, 4, WithAlpha(c, 170));
    FillCircle(top, {20, 20}, 18, white);
    FillCircle(top, {20, 20}, 13, c);
    // The end marker has a white middle, so the two differ by more than colour.
    if (!start) FillCircle(top, {20, 20}, 5, white);
    std::string n = start ? "Start" : "End";
    out.Png(tools + "Tip/" + n + "Down.png", down);
    out.Png(tools + "Tip/" + n + "Top.png", top);
    TNode root{n + "Tip"};
    // The collector finds the children by name, so "Top" and "Down" here must match the names of
    // the nodes below.
    root.Add("ReferenceCollector",
             {{"data", fw::JsonValue::Array{fw::JsonValue::Object{{"key", "Top"}, {"gameObject", NodeRef("Top")}},
                                            fw::JsonValue::Object{{"key", "Down"}, {"gameObject", NodeRef("Down")}}}}});
    TNode dn{"Down"};
    dn.Add("SpriteRenderer", {{"sprite", tools + "Tip/" + n + "Down.png"}});
    TNode tp{"Top"};
    tp.Add("SpriteRenderer", {{"sprite", tools + "Tip/" + n + "Top.png"}});
    root.Child(std::move(dn)).Child(std::move(tp));
    out.Text(tools + n + "Tip.prefab", TemplateText(root));
  }
  // Guide step 3: the region's picture (set by the code on the first child) and a tap hint.
  {
    Image tap(96, 96);
    FillCircle(tap, {48, 48}, 40, WithAlpha(white, 110));
    FillCircle(tap, {48, 48}, 22, white);
    FillRing(tap, {48, 48}, 40, 5, p.Ui("primary"));
    out.Png(tools + "Guide/tap.png", tap);
    TNode root{"ThirdGuide"};
    TNode pic{"Picture"};
    pic.Add("SpriteRenderer", {{"color", "#FFFFFF99"}, {"sortingOrder", 101}});
    TNode hint{"Tap"};
    hint.Add("SpriteRenderer", {{"sprite", tools + "Guide/tap.png"}, {"sortingOrder", 150}});
    // The order counts: the code puts the region's picture on the first child, so the tap hint has
    // to come second. Its sorting order of 150 keeps it above the picture's 101.
    root.Child(std::move(pic)).Child(std::move(hint));
    out.Text(tools + "ThirdGuide.prefab", TemplateText(root));
  }
  // Score effects: hearts, five rising paths, four rating words.
  {
    Image heart = DrawIcon("heart", 48, p.Ui("pink"));
    // Written under the same key that the particle system names as its texture.
    out.Png(tools + "pingfen/heart.png", heart);
    TNode root{"aixin"};
    root.Add("ParticleSystem", {{"texture", tools + "pingfen/heart.png"},
                                {"startLifetime", 0.8},
                                {"startSpeed", 2.2},
                                {"startSize", 0.28},
                                {"startColor", "#FFFFFF"},
                                {"gravity", 1.5},
                                {"burstCount", 14},
                                {"maxParticles", 40},
                                {"playOnAwake", false},
                                {"sortingOrder", 290}});
    out.Text(tools + "aixin.prefab", TemplateText(root));
    const std::vector<std::vector<std::array<double, 2>>> paths = {
        {{0, 0.6}, {0, 1.2}},
        {{0.3, 0.5}, {0.5, 1.1}},
        {{-0.3, 0.5}, {-0.5, 1.1}},
        {{0.2, 0.4}, {-0.2, 0.8}, {0, 1.2}},
        {{0, 1.4}, {0, 1.1}}};
    // The position in the list gives the file number, lujing1 to lujing5.
    for (std::size_t i = 0; i < paths.size(); ++i) {
      fw::JsonValue::Array wp;
      for (auto q : paths[i]) wp.push_back(Vec(q[0], q[1], 0));
      TNode n{"lujing" + std::to_string(i + 1)};
      n.Add("SpriteRenderer", {{"sortingOrder", 300}});
      // The fourth path is the one with three waypoints and a change of side, so it alone is a
      // smooth curve. If paths are inserted before it, the test on i must follow.
      n.Add("TweenPath", {{"waypoints", fw::JsonValue(std::move(wp))},
                          {"duration", 0.8},
                          {"ease", "OutQuad"},
                          {"pathType", i == 3 ? "CatmullRom" : "Linear"},
                          {"relative", true},
                          {"autoPlay", false},
                          {"autoKill", false}});
      out.Text(tools + "pingfen/lujing" + std::to_string(i + 1) + ".prefab", TemplateText(n));
    }
    const std::vector<std::pair<std::string, std::string>> words = {
        {"Good!", "success"}, {"Great!", "primary"}, {"Super!", "violet"}, {"Perfect!", "danger"}};
    for (std::size_t i = 0; i < words.size(); ++i) {
      // The outline adds 5 pixels on each side. The order of the words fixes which rating fen1 to
      // fen4 show.
      Image t = RenderOutlined(words[i].first, 44, p.Ui(words[i].second), white, 5);
      out.Png(tools + "pingfen/fen" + std::to_string(i + 1) + ".png", t);
    }
  }
  // Empty sprites: the finished-picture buffer (one step image's size), the snapshot texture.
  out.Png(tools + "EmptySprite.png", Image(kArt, kArt));
  out.Png(tools + "SnapShot.png", Image(256, 256));
  out.Png(tools + "SnapShot256.png", Image(256, 256));
  {
    TNode n{"EmptySpriteRenderer"};
    // No fields are given, so the template names the component alone and leaves its settings to
    // their defaults.
    n.Add("SpriteRenderer");
    out.Text(tools + "EmptySpriteRenderer.prefab", TemplateText(n));
  }
  // The snapshot camera frames the artboard; its render textures are described by size.
  {
    out.Text(tools + "RT256.json", JsonText(fw::JsonValue::Object{{"width", 256}, {"height", 256}}));
    out.Text(tools + "RT512.json", JsonText(fw::JsonValue::Object{{"width", 512}, {"height", 512}}));
    TNode n{"SnapShotCamera"};
    n.transform = {{"localPosition", Vec(0, 0, -10)}};
    // The orthographic size is half the visible height: 512 pixels at 100 per unit are 5.12 units,
    // hence 2.56. It is written out here, so it must be changed along with kArt or kPpu.
    n.Add("Camera", {{"orthographic", true},
                     {"orthographicSize", 2.56},
                     {"clearFlags", "SolidColor"},
                     {"backgroundColor", "#FFFFFF"},
                     {"cullingMask", fw::JsonValue::Array{"Paint"}},
                     {"depth", -5}});
    n.Add("ReferenceCollector",
          {{"data", fw::JsonValue::Array{
                        fw::JsonValue::Object{{"key", "SnapShot256"}, {"gameObject", AssetRef(tools + "SnapShot256.png", "Texture")}},
                        fw::JsonValue::Object{{"key", "RT256"}, {"gameObject", AssetRef(tools + "RT256.json", "RenderTexture")}},
                        fw::JsonValue::Object{{"key", "RT512"}, {"gameObject", AssetRef(tools + "RT512.json", "RenderTexture")}}}}});
    out.Text(tools + "SnapShotCamera.prefab", TemplateText(n));
  }
  // Painting art for the canvas template: stamps, the breath pattern, the palette patterns.
  {
    Image circle(64, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Measured from the pixel's centre, hence the 0.5, with 1 at the image's edge. Alpha is
        // full up to 0.75, or 24 pixels, and falls to 0 at 1; at 0.875 it is 128.
        double d = Length(Vec2{x + 0.5 - 32, y + 0.5 - 32}) / 32;
        double a = std::clamp((1 - d) / 0.25, 0.0, 1.0);  // solid core, soft rim
        circle.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
      }
    }
    out.Png(tools + "Paint/Circle.png", circle);
    // Elongated stamp for long straight moves: a round-ended bar along the texture's up axis.
    Image cyl(64, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // The distance in y counts only beyond 16 pixels from the middle, so the bar has straight
        // sides there and round ends. Both axes are divided by 16, which makes it 32 wide and 64
        // tall.
        double dx = std::abs(x + 0.5 - 32) / 16, dy = std::max(0.0, std::abs(y + 0.5 - 32) - 16) / 16;
        double d = std::sqrt(dx * dx + dy * dy);
        double a = std::clamp((1 - d) / 0.25, 0.0, 1.0);
        cyl.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
      }
    }
    out.Png(tools + "Paint/Cylinder.png", cyl);
    // Breath pattern: soft diagonal bands that tile.
    Image breath(128, 128);
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        // One wave takes 64 pixels, which divides 128 evenly, so opposite edges meet in phase when
        // the image is tiled.
        double v = 0.5 + 0.5 * std::sin((x + y) * 2 * std::numbers::pi / 64.0);
        // Alpha swings between 40 and 150, so the bands never vanish or become solid.
        breath.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(40 + v * 110))});
      }
    }
    out.Png(tools + "Paint/Breath.png", breath);
    out.Png(tools + "Paint/Clear.png", Image(kArt, kArt));
    // These names repeat kFillPatterns in LineLevel.h; a pattern added only there would get no
    // image from this loop.
    for (const char* pattern : {"white", "soft", "dots", "stripes", "grain"}) out.Png(FillImageKey(pattern), FillPattern(pattern));
  }
}

}  // namespace content_tools
