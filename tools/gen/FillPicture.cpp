/*
 * Turns one picture description into game files and a table record. The shapes are read and
 * checked first, then masks are made from them together, and those masks drive the coded step
 * images and the coloured preview. Line art is drawn over the preview last, which is then halved
 * into the icon and, for a Royal picture, the badge. Files go to the given Output under keys that
 * hold the picture's id, while the record, masks and colours go back to the caller for the tables
 * and the contact sheet.
 */
#include "tools/gen/FillPicture.h"

#include <algorithm>
#include <cmath>

#include "tools/gen/Limits.h"
#include "tools/gen/LineLevel.h"

namespace content_tools {

namespace {

constexpr int kFillPenSize = 35;  // default draw range at brush scale 0.5
// Three channels times the two values CodeOfStep hands out. Raising it to 9 would bring in value
// 3, coded as pixel value 70.
constexpr int kStepsPerImage = 6;

std::string FillKey(int id, const std::string& file) {
  return std::string(kRes) + "LoadArt/Game/Fill/" + std::to_string(id) + "/" + file;
}

// The numbers 0 to 3 follow the order of the names in the list; BuildFillPicture compares against
// 1 (Level) and 2 (Royal) directly, so renumbering has to reach those tests too.
int UnlockOf(const Desc& d) {
  std::string s = d.OneOf("unlock", {"Free", "Level", "Royal", "Ad"});
  return s == "Free" ? 0 : s == "Level" ? 1 : s == "Royal" ? 2 : 3;
}

}  // namespace

// Counts through r, g, b at value 1, then r, g, b at value 2, then moves to the next image. Step
// 10 gives j = 4, so image 1, channel g, value 2.
StepCode CodeOfStep(int step) {
  int j = step % kStepsPerImage;
  return {step / kStepsPerImage, "rgb"[j % 3], j / 3 + 1};
}

FillOutput BuildFillPicture(const std::string& file, const Palette& palette, Output& out) {
  fw::JsonValue doc = Desc::ReadFile(file);
  Desc d(&doc, file, "");
  d.Members({"id", "name", "draft", "unlock", "unlockLevel", "royal", "steps", "lines"});
  FillOutput fo;
  fo.id = d["id"].Int();
  if (fo.id <= 0) d["id"].Fail("a picture id must be positive");
  fo.name = d["name"].String();
  fo.draft = d.Bool("draft", false);
  fo.texts.push_back({file + ": name", fo.name});
  fo.unlockType = UnlockOf(d["unlock"]);
  // An absent level reads as 0, so leaving it out and writing 0 are refused alike.
  if (fo.unlockType == 1 && d.Int("unlockLevel", 0) <= 0) {
    d.Fail("a picture with unlock \"Level\" needs \"unlockLevel\": the line level (1 = the first) that opens it");
  }
  if (fo.unlockType != 1 && d.Has("unlockLevel")) d["unlockLevel"].Fail("counts only with \"unlock\": \"Level\"");
  if (fo.unlockType != 2 && d.Has("royal")) d["royal"].Fail("counts only with \"unlock\": \"Royal\"");
  Desc steps = d["steps"];
  std::size_t n = steps.Size();
  if (n < 1 || n > static_cast<std::size_t>(kMaxSteps)) steps.Fail("a picture has 1 to " + std::to_string(kMaxSteps) + " steps");
  if (n > static_cast<std::size_t>(kComfortSteps)) {
    fo.warnings.push_back(file + ": steps: " + std::to_string(n) + " steps, more than the " + std::to_string(kComfortSteps) +
                          " a picture comfortably holds");
  }
  std::vector<std::vector<Vec2>> rings;
  std::vector<Shape> outlines;
  // Shapes are read for the whole picture before the first file is written, because the masks
  // below need the full set of rings.
  for (std::size_t i = 0; i < n; ++i) {
    steps.At(i).Members(WithShape({"color", "outline", "start", "threshold"}));
    Shape s = ReadShape(steps.At(i));
    if (!s.closed) steps.At(i).Fail("a step needs a closed shape; add \"closed\": true");
    CheckOnArtboard(steps.At(i), s);
    rings.push_back(Ring(s));
    if (steps.At(i).Bool("outline", true)) outlines.push_back(s);
  }
  // Hard-edged step masks: a coded pixel must carry exactly its step's value.
  std::vector<Image> masks = RegionMasks(rings);
  for (std::size_t i = 0; i < n; ++i) CheckNotCovered(steps.At(i), masks, rings, i, "step");
  // Rounds up: 7 steps give (7 + 5) / 6 = 2 images, the second holding a single step.
  int images = static_cast<int>((n + kStepsPerImage - 1) / kStepsPerImage);
  std::vector<Image> coded(static_cast<std::size_t>(images), Image(kArt, kArt));
  Image picture(kArt, kArt, palette.Ui("paper"));
  fw::JsonValue::Array settings, colors, starts, ranges, camPos;
  std::vector<double> camSize, finish;
  for (std::size_t i = 0; i < n; ++i) {
    Desc sd = steps.At(i);
    StepCode code = CodeOfStep(static_cast<int>(i));
    Image& img = coded[static_cast<std::size_t>(code.image)];
    // Value 1 becomes 30 and value 2 becomes 50.
    auto v = static_cast<std::uint8_t>(20 * code.value + 10);
    Rgba color = palette.Color(sd["color"]);
    fo.areaColors.push_back(color);
    // Holds this step's pixels alone, with v in r, g and b alike, so a lookup in code.channel
    // finds it whichever channel that is.
    Image stepMask(kArt, kArt);
    for (int y = 0; y < kArt; ++y) {
      for (int x = 0; x < kArt; ++x) {
        Rgba m = masks[i].At(x, y);
        // A pixel belongs to the step from half opacity up; there is no blending, since a mixed
        // value would fall outside the step's band.
        if (m.a < 128) continue;
        // Read, change one channel, write back: the values that steps in the other two channels
        // left at this pixel survive.
        Rgba px = img.At(x, y);
        if (code.channel == 'r') px.r = v;
        if (code.channel == 'g') px.g = v;
        if (code.channel == 'b') px.b = v;
        px.a = 255;
        img.Set(x, y, px);
        stepMask.Set(x, y, {v, v, v, 255});
        picture.Set(x, y, color);
      }
    }
    // The band reaches 5 either side of v: 25 to 35 for value 1 and 45 to 55 for value 2, so the
    // two values of a channel cannot be confused.
    int lo = 20 * code.value + 5, hi = 20 * code.value + 15;
    Vec2 start = PenStart(sd, rings[i], stepMask, kFillPenSize, code.channel, lo, hi, "step");
    settings.push_back(fw::JsonValue::Object{
        {"ImageIndex", code.image}, {"ColorVal", code.value}, {"WhichValue", std::string(1, code.channel)}});
    colors.push_back(Rgba32(color));
    Vec2 sw = ToWorld(start);
    // Kept to three decimals: 1.23456 is stored as 1.235.
    starts.push_back(Vec(std::round(sw.x * 1000) / 1000, std::round(sw.y * 1000) / 1000));
    std::string rangeKey = FillKey(fo.id, "range_" + std::to_string(i) + ".prefab");
    out.Text(rangeKey, TemplateText(RangeNode("range_" + std::to_string(i), rings[i])));
    ranges.emplace_back(rangeKey);
    double cx, cy, size;
    Frame(rings[i], &cx, &cy, &size);
    camPos.push_back(Vec(cx, cy, -10));
    camSize.push_back(size);
    double th = sd.Number("threshold", 0.8);
    // 0 is refused and 1 is accepted.
    if (th <= 0 || th > 1) sd["threshold"].Fail("a threshold lies above 0 and at most 1");
    finish.push_back(th);
  }
  fw::JsonValue::Array stepPaths;
  for (int k = 0; k < images; ++k) {
    std::string key = FillKey(fo.id, "step_" + std::to_string(k) + ".png");
    out.Png(key, coded[static_cast<std::size_t>(k)]);
    stepPaths.emplace_back(key);
  }
  // Outlines and extra lines share one image, which is used twice: as the sprite of line.prefab
  // and as the top layer of the preview.
  Image lineArt(kArt, kArt);
  for (const Shape& s : outlines) StrokePolyline(lineArt, s.pts, 7.0, palette.Ui("line"));
  if (d.Has("lines")) {
    Desc extra = d["lines"];
    for (std::size_t i = 0; i < extra.Size(); ++i) {
      extra.At(i).Members(WithShape());
      Shape s = ReadShape(extra.At(i));
      CheckOnArtboard(extra.At(i), s);
      StrokePolyline(lineArt, s.pts, 7.0, palette.Ui("line"));
    }
  }
  out.Png(FillKey(fo.id, "line.png"), lineArt);
  TNode lineNode{"line"};
  lineNode.layer = "Paint";
  lineNode.Add("SpriteRenderer", {{"sprite", FillKey(fo.id, "line.png")}});
  out.Text(FillKey(fo.id, "line.prefab"), TemplateText(lineNode));
  // Has to come after the step colours and before both Downscale calls, or the icon and the badge
  // would lack their lines.
  picture.Draw(lineArt, 0, 0);
  fo.icon = picture.Downscale(2);
  std::string iconKey = std::string(kRes) + "LoadArt/UI/FillIcon/" + std::to_string(fo.id) + ".png";
  out.Png(iconKey, fo.icon);
  fo.steps = static_cast<int>(n);

  fw::JsonValue::Array royal;
  std::string royalIcon;
  if (fo.unlockType == 2) {
    Desc r = d["royal"];
    r.Members({"levels", "theme"});
    Desc levels = r["levels"];
    if (levels.Size() < 1) levels.Fail("a collection set needs at least one card level");
    for (std::size_t i = 0; i < levels.Size(); ++i) royal.emplace_back(levels.At(i).Int());
    fo.royalKey = r["theme"].String();
    // The length is tested first, so an empty theme or one like \"10\" is refused before the
    // character range matters.
    if (fo.royalKey.size() != 1 || fo.royalKey[0] < '1' || fo.royalKey[0] > '7') r["theme"].Fail("a theme is \"1\" to \"7\"");
    // The set's badge: the picture in a round frame of the theme.
    royalIcon = std::string(kRes) + "LoadArt/UI/RoyalIcon/" + std::to_string(fo.id) + ".png";
    Image badge(256, 256);
    FillCircle(badge, {128, 128}, 124, palette.Ui("gold"));
    Image inner = picture.Downscale(2);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        // Measured from the pixel's centre. The picture stays inside radius 110 of a gold disc of
        // radius 124; the test is in or out, so the ring drawn afterwards covers its jagged edge.
        if (Length(Vec2{x + 0.5 - 128, y + 0.5 - 128}) < 110) badge.Blend(x, y, inner.At(x, y), 1.0);
      }
    }
    FillRing(badge, {128, 128}, 110, 6, palette.Ui("panel"));
    out.Png(royalIcon, badge);
  }
  fw::JsonValue::Object rec;
  rec.emplace_back("ID", fo.id);
  rec.emplace_back("FillColorName", fo.name);
  rec.emplace_back("SvgPath", FillKey(fo.id, "line.prefab"));
  rec.emplace_back("PaintStepColorPath", std::move(stepPaths));
  rec.emplace_back("SvgPos", Vec(0, 0));
  rec.emplace_back("CameraPos", std::move(camPos));
  fw::JsonValue::Array sizes;
  for (double s : camSize) sizes.emplace_back(s);
  rec.emplace_back("CameraSize", std::move(sizes));
  rec.emplace_back("UnlockType", fo.unlockType);
  // Stays 0 unless the picture unlocks by level, as the checks above refuse the member elsewhere.
  rec.emplace_back("UnlockLevel", d.Int("unlockLevel", 0));
  rec.emplace_back("UnlockRoyal", std::move(royal));
  rec.emplace_back("RoyalIconPath", royalIcon);
  // Pictures without a theme still get the value \"1\" here, while fo.royalKey stays empty for the
  // caller.
  rec.emplace_back("RoyalBgColor", fo.royalKey.empty() ? std::string("1") : fo.royalKey);
  rec.emplace_back("IconPath", iconKey);
  rec.emplace_back("StepImgSettings", std::move(settings));
  rec.emplace_back("PaintColors", std::move(colors));
  rec.emplace_back("PaintStartPos", std::move(starts));
  rec.emplace_back("PaintRanges", std::move(ranges));
  fw::JsonValue::Array fin;
  for (double f : finish) fin.emplace_back(f);
  rec.emplace_back("PaintFinishProgress", std::move(fin));
  fo.record = std::move(rec);
  // Moved out last, since the step loop reads them. Entry i of areaMasks belongs to entry i of
  // areaColors.
  fo.areaMasks = std::move(masks);
  return fo;
}

}  // namespace content_tools
