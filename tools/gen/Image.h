#pragma once

// RGBA images the generator draws into, and the few drawing operations the art needs. Rows run
// top to bottom as in the PNG files; coverage is computed analytically or by 4x4 supersampling
// so edges are smooth without a rasteriser library.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content_tools {

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
double Length(Vec2 v);

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
// "#RRGGBB" or "#RRGGBBAA"; std::runtime_error naming the text otherwise.
Rgba ParseColor(const std::string& text);
Rgba Mix(Rgba a, Rgba b, double t);  // t = 0 gives a
Rgba Shade(Rgba c, double f);        // f < 1 darker, > 1 lighter (towards white)
Rgba WithAlpha(Rgba c, std::uint8_t a);

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }
  Rgba At(int x, int y) const;
  void Set(int x, int y, Rgba c);
  // Source-over with the colour's alpha times `coverage` (0..1).
  void Blend(int x, int y, Rgba c, double coverage);
  // Draws `src` over this image with its top-left corner at (x, y).
  void Draw(const Image& src, int x, int y);
  Image Crop(int x, int y, int width, int height) const;
  // Box-filtered reduction by a whole factor.
  Image Downscale(int factor) const;
  const std::vector<std::uint8_t>& pixels() const { return px_; }
  std::vector<std::uint8_t>& pixels() { return px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> px_;
};

// Fills with the even-odd rule; `paint` may vary the colour per pixel.
void FillPolygon(Image& img, const std::vector<Vec2>& pts, Rgba color);
void FillPolygons(Image& img, const std::vector<std::vector<Vec2>>& rings, Rgba color);
// Per-pixel coverage (0..1) of a polygon set, for masks.
std::vector<float> PolygonCoverage(int width, int height, const std::vector<std::vector<Vec2>>& rings);
// Round-capped, round-joined line of `width` pixels.
void StrokePolyline(Image& img, const std::vector<Vec2>& pts, double width, Rgba color);
// Shape given by a signed distance (negative inside) within a bounding box.
void FillSdf(Image& img, double x0, double y0, double x1, double y1, const std::function<double(double, double)>& sdf,
             Rgba color);
void FillCircle(Image& img, Vec2 c, double r, Rgba color);
void FillRing(Image& img, Vec2 c, double r, double width, Rgba color);
void FillRoundRect(Image& img, double x, double y, double w, double h, double radius, Rgba color);
// Vertical gradient over the whole image, `top` to `bottom`.
void FillVertical(Image& img, Rgba top, Rgba bottom);

// Distance from p to the polyline and the arc length (pixels from the first point) of the
// nearest point on it.
struct Nearest {
  double distance = 1e30;
  double arc = 0;
};
// Distance from p to the segment a-b; `t` (when given) gets the share along it of the nearest point.
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b, double* t);
Nearest NearestOnPolyline(const std::vector<Vec2>& pts, Vec2 p);
double PolylineLength(const std::vector<Vec2>& pts);
bool PointInPolygon(const std::vector<Vec2>& poly, Vec2 p);

// std::runtime_error naming the path when the file cannot be written.
void SavePng(const Image& img, const std::string& path);
// The same with nine-slice borders (left, bottom, right, top pixels) in a "dg.border" text chunk,
// which the game's sprite loader reads.
void SaveSlicedPng(const Image& img, const std::string& path, const int border[4]);
void SaveJpg(const Image& img, const std::string& path);
// Reads a PNG written by SavePng (tests).
Image LoadPng(const std::string& path);

}  // namespace content_tools

namespace content_tools {
// Removes a shape given by a signed distance from the image (its alpha goes to 0 inside).
void EraseSdf(Image& img, double x0, double y0, double x1, double y1, const std::function<double(double, double)>& sdf);
// Removes a polygon (even-odd) from the image.
void ErasePolygon(Image& img, const std::vector<Vec2>& pts);
}  // namespace content_tools
