#pragma once

// Line levels: from a description of strokes and regions to the stroke art, paths, region masks,
// ranges, line art, icon and the picture's table record. Also the geometry the tests check.

#include <string>
#include <vector>

#include "framework/util/Json.h"
#include "tools/gen/Image.h"
#include "tools/gen/Output.h"
#include "tools/gen/Style.h"

namespace content_tools {

// One stroke's art, cropped to the stroke: the dotted guide, the line and the fade mask whose
// alpha falls from 255 at the start to 1 at the end along the arc length, so a falling alpha
// cutoff reveals the line in tracing order.
struct StrokeArt {
  int left = 0, top = 0;  // crop rectangle in artboard pixels
  Image dot, line, fade;
  Vec2 position;            // world centre of the cropped sprites
  std::vector<Vec2> path;   // world units, relative to `position`
  double totalDistance = 0;  // world units
};
StrokeArt MakeStroke(const std::vector<Vec2>& pts, Rgba line, Rgba dot);

// Region masks: region i keeps only what no later region covers, so masks never overlap.
std::vector<Image> RegionMasks(const std::vector<std::vector<Vec2>>& rings);
// The samples the coverage measure makes from a mask (rows counted from the bottom): pixels with
// alpha above 1, channel `which` within [lo, hi], on the lattice of spacing penSize / 4.
int CoverageSamples(const Image& mask, int penSize, char which, int lo, int hi);
// A lattice sample of the mask nearest to `near` (artboard pixels); false when there is none.
bool NearestSample(const Image& mask, int penSize, char which, int lo, int hi, Vec2 near, Vec2* out);

struct LevelOutput {
  int id = 0;
  std::string name;
  int strokes = 0, regions = 0;
  bool draft = false;     // built and checked, but not shipped or listed in the orders
  fw::JsonValue record;  // the ImageData record
  Image icon;            // 256 x 256
  std::vector<Image> areaMasks;   // artboard masks, for the contact sheet's outlines
  std::vector<Rgba> areaColors;   // the right colour of each region
  std::vector<TextUse> texts;
  std::vector<std::string> warnings;
};
// DescError naming the file and member for a description that cannot make a valid level.
LevelOutput BuildLineLevel(const std::string& file, const Palette& palette, Output& out);

// Shared with the colour-fill pictures.
// Refuses a shape point off the artboard, naming the given point's index and value.
void CheckOnArtboard(const Desc& shapeDesc, const Shape& s);
// Refuses a mask no pixel of which is left by the later ones, naming those that cover it.
void CheckNotCovered(const Desc& d, const std::vector<Image>& masks, const std::vector<std::vector<Vec2>>& rings,
                     std::size_t i, const std::string& what);
// The pen's start in a region or step: the described "start" (inside the range) or the sample
// nearest the shape's centre; DescError when the mask gives the coverage measure no sample.
Vec2 PenStart(const Desc& d, const std::vector<Vec2>& ring, const Image& mask, int penSize, char which, int lo, int hi,
              const std::string& what);
inline const std::vector<std::string_view> kFillPatterns = {"white", "soft", "dots", "stripes", "grain"};
std::string FillImageKey(const std::string& pattern);
Image FillPattern(const std::string& pattern);
TNode RangeNode(const std::string& name, const std::vector<Vec2>& ring);
// Camera framing of a set of artboard points: world centre and orthographic size.
void Frame(const std::vector<Vec2>& pts, double* cx, double* cy, double* size);
fw::JsonValue FillColorEntry(const std::string& pattern, Rgba color);

}  // namespace content_tools
