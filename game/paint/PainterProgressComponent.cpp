/*
 * Measures how much of a region is painted by counting sample points instead of reading pixels.
 * SetDataByTexture walks the mask at a spacing derived from the pen size and files each accepted
 * pixel under a fine lattice key and a coarse cell. Painting then only lowers the per-key counts
 * in standing_ and raises clearCount_, while samples_ and cells_ stay as built. A sample therefore
 * still counts as unpainted only while its key's entry in standing_ is above zero, which the
 * queries and the debug drawing check.
 */
#include "game/paint/PainterProgressComponent.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "game/paint/PaintAnalytics.h"
#include "game/paint/PainterComponent.h"
#include "platform/render/Gizmos.h"

namespace game {

// Only the lower-case letters r, g, b and a are accepted. SetDataByTexture calls this just for
// pixels that pass the alpha test, so a wrong letter goes unnoticed on a fully transparent mask.
std::uint8_t Color32Helper::GetValueByChar(host::Color32 color, char which) {
  switch (which) {
    case 'r':
      return color.r;
    case 'g':
      return color.g;
    case 'b':
      return color.b;
    case 'a':
      return color.a;
    default:
      throw std::invalid_argument(fmt::format("不支持的字符{0}", which));
  }
}

void PainterProgressComponent::Start() {
  if (auto* scene = Domain()) painter_ = scene->GetComponent<PainterComponent>();
  // The drawer is registered outside this entity, so it captures a weak reference and does nothing
  // once the entity is gone. A token of 0 stands for no registration.
  gizmoToken_ = host::Gizmos::AddDrawer([self = fw::EntityRef<PainterProgressComponent>(this)] {
    if (auto* p = self.Get()) p->OnDraw();
  });
}

void PainterProgressComponent::OnDestroy() {
  if (gizmoToken_ != 0) host::Gizmos::RemoveDrawer(gizmoToken_);
  gizmoToken_ = 0;
}

void PainterProgressComponent::SetDataByTexture(const std::vector<host::Color32>& colors, int width, int height,
                                                int penSize, fw::Range<int> needRange, char whichValue,
                                                const std::string& maskName) {
  if (width <= 0 || height <= 0 || colors.size() < static_cast<std::size_t>(width) * height) {
    throw std::invalid_argument(fmt::format("coverage mask {0}: {1} pixels for {2} x {3}", maskName, colors.size(),
                                            width, height));
  }
  if (penSize < MinPenSize) {
    fw::Log::Error(fmt::format("pen size {0} is below {1}; painting with {1}", penSize, MinPenSize));
    penSize = MinPenSize;
  }
  // g_ is the lattice spacing and also the step of the pixel loops below, so it must be at least 1
  // or they would never advance.
  g_ = penSize / MinMul;
  const int M = g_ * maxMulMin;
  penSize_ = static_cast<float>(penSize);
  totalCount_ = 0;
  clearCount_ = 0;

  // File in walk order, then sort stably by cell so each cell's samples keep that order.
  struct Filed {
    host::Vector2Int cell, key;
  };
  std::vector<Filed> filed;
  for (int r = 0; r < height; r += g_) {
    for (int c = 0; c < width; c += g_) {
      const host::Color32 px = colors[static_cast<std::size_t>(r) * width + c];
      if (px.a <= 1) continue;
      const int v = Color32Helper::GetValueByChar(px, whichValue);
      if (v < needRange.Min || v > needRange.Max) continue;
      // Coordinates are centred on the mask: at width 512, column 0 becomes -255 and column 511
      // becomes 256.
      const host::Vector2Int p{c - width / 2 + 1, r - height / 2 + 1};
      // Integer division rounds toward zero, so key 0 takes pixels from both sides of the centre.
      // With g_ 7 and width 512, columns 252 and 259 become -3 and 4 and share key 0. Hence
      // standing_ holds counts rather than flags; at most four samples can share a key, which fits
      // a byte.
      filed.push_back({{p.x / M, p.y / M}, {p.x / g_, p.y / g_}});
    }
  }
  totalCount_ = static_cast<int>(filed.size());
  samples_.clear();
  cells_.clear();
  standing_.clear();
  cellMin_ = keyMin_ = {0, 0};
  cellSpan_ = keySpan_ = {0, 0};
  // The zero spans set above make every index lookup return -1, and the zero total makes Progress
  // return 1, so an empty region can be finished.
  if (filed.empty()) {
    fw::Log::Error(fmt::format("content error: region mask {0} has no pixel with '{1}' in [{2}, {3}]; "
                               "the region counts as painted",
                               maskName, whichValue, needRange.Min, needRange.Max));
    TrackCrashTest("PainterProgressComponent.SetDataByTexture", 0);
    return;
  }
  host::Vector2Int lo = filed[0].cell, hi = filed[0].cell, klo = filed[0].key, khi = filed[0].key;
  for (const Filed& f : filed) {
    lo = {std::min(lo.x, f.cell.x), std::min(lo.y, f.cell.y)};
    hi = {std::max(hi.x, f.cell.x), std::max(hi.y, f.cell.y)};
    klo = {std::min(klo.x, f.key.x), std::min(klo.y, f.key.y)};
    khi = {std::max(khi.x, f.key.x), std::max(khi.y, f.key.y)};
  }
  cellMin_ = lo;
  cellSpan_ = {hi.x - lo.x + 1, hi.y - lo.y + 1};
  keyMin_ = klo;
  keySpan_ = {khi.x - klo.x + 1, khi.y - klo.y + 1};
  // The lattice covers just the bounding box of the samples; keys in it without a sample stay at 0
  // and are skipped like painted ones.
  standing_.assign(static_cast<std::size_t>(keySpan_.x) * keySpan_.y, 0);
  for (const Filed& f : filed) ++standing_[KeyIndex(f.key)];
  cells_.assign(static_cast<std::size_t>(cellSpan_.x) * cellSpan_.y, Cell{});
  for (const Filed& f : filed) ++cells_[CellIndex(f.cell)].count;
  int start = 0;
  // Turns counts into start offsets: counts 2, 0, 3 give starts 0, 2, 2. The count is zeroed
  // because the next loop uses it as the write position, which brings it back to its full value.
  for (Cell& c : cells_) {
    c.begin = start;
    start += c.count;
    c.count = 0;
  }
  samples_.resize(filed.size());
  for (const Filed& f : filed) {
    Cell& c = cells_[CellIndex(f.cell)];
    samples_[c.begin + c.count++] = f.key;
  }
  cacheAroundList_.reserve(64);
  TrackCrashTest("PainterProgressComponent.SetDataByTexture", totalCount_);
}


// Returns -1 outside the box. Cells are laid out column by column but keys row by row, so the two
// indexes are not interchangeable; ClickDrawCanvas relies on the row layout of the keys.
int PainterProgressComponent::CellIndex(host::Vector2Int key) const {
  const int x = key.x - cellMin_.x, y = key.y - cellMin_.y;
  if (x < 0 || y < 0 || x >= cellSpan_.x || y >= cellSpan_.y) return -1;
  return x * cellSpan_.y + y;
}

int PainterProgressComponent::KeyIndex(host::Vector2Int key) const {
  const int x = key.x - keyMin_.x, y = key.y - keyMin_.y;
  if (x < 0 || y < 0 || x >= keySpan_.x || y >= keySpan_.y) return -1;
  return y * keySpan_.x + x;
}

// The result is a shared buffer that the next call overwrites. With cells of 70, point 100 and
// size 35, an axis yields cells 0, 1 and 2; the upper end includes one extra.
const std::vector<host::Vector2Int>& PainterProgressComponent::GetPointAroundMaxGrid(host::Vector2Int point, int size) {
  cacheAroundList_.clear();
  const int M = g_ * maxMulMin;
  if (M == 0) return cacheAroundList_;
  for (int x = (point.x - size) / M; x <= (point.x + size) / M + 1; ++x) {
    for (int y = (point.y - size) / M; y <= (point.y + size) / M + 1; ++y) cacheAroundList_.push_back({x, y});
  }
  return cacheAroundList_;
}

bool PainterProgressComponent::ClickDraw(const host::Vector3& worldPos, int drawSize) {
  PainterComponent* painter = painter_.Get();
  if (painter == nullptr) {
    throw std::logic_error("PainterProgressComponent.ClickDraw: the scene has no PainterComponent");
  }
  // Goes through the painter's canvas transform at 100 pixels per unit, the same scale as the
  // painter's UV conversion, so it raises std::logic_error while the canvas has not loaded.
  const host::Vector3 local = painter->CanvasTransform().InverseTransformPoint(worldPos);
  return ClickDrawCanvas({local.x * 100.0f, local.y * 100.0f}, drawSize);
}

bool PainterProgressComponent::ClickDrawCanvas(host::Vector2 q, int drawSize) {
  paintPos_ = {static_cast<int>(q.x), static_cast<int>(q.y)};
  if (standing_.empty()) return true;
  // A draw size of 105 gives radius 35, compared as a squared distance of 1225.
  const int R = static_cast<int>(static_cast<float>(drawSize) / 3.0f);
  const float reach = static_cast<float>(R * R);
  const float g = static_cast<float>(g_);
  // Keys whose position g * k can lie within reach, one more on each side against rounding.
  const int x0 = std::max(keyMin_.x, static_cast<int>(std::floor((q.x - R) / g)) - 1);
  const int x1 = std::min(keyMin_.x + keySpan_.x - 1, static_cast<int>(std::ceil((q.x + R) / g)) + 1);
  const int y0 = std::max(keyMin_.y, static_cast<int>(std::floor((q.y - R) / g)) - 1);
  const int y1 = std::min(keyMin_.y + keySpan_.y - 1, static_cast<int>(std::ceil((q.y + R) / g)) + 1);
  for (int ky = y0; ky <= y1; ++ky) {
    std::uint8_t* row = standing_.data() + static_cast<std::size_t>(ky - keyMin_.y) * keySpan_.x;
    const float dy = static_cast<float>(g_ * ky) - q.y;
    for (int kx = x0; kx <= x1; ++kx) {
      std::uint8_t& n = row[kx - keyMin_.x];
      if (n == 0) continue;
      const float dx = static_cast<float>(g_ * kx) - q.x;
      if (dx * dx + dy * dy <= reach) {
        // Zeroing the key right after adding its count means each sample is counted once however
        // often the pen returns, so clearCount_ cannot exceed totalCount_.
        clearCount_ += n;
        n = 0;
      }
    }
  }
  return true;
}

float PainterProgressComponent::Progress() const {
  if (totalCount_ == 0) return 1.0f;
  return static_cast<float>(clearCount_) / static_cast<float>(totalCount_);
}

// Tests the four corners of a square around the point and then its centre, and succeeds at the
// first probe whose key is unpainted and filed in the probed cell. Samples lying between the
// probes are not looked at.
bool PainterProgressComponent::CheckInGrids(host::Vector2Int point, int size) const {
  const host::Vector2Int probes[] = {point + host::Vector2Int{size, -size}, point + host::Vector2Int{-size, size},
                                     point + host::Vector2Int{-size, -size}, point + host::Vector2Int{size, size}, point};
  if (g_ == 0) return false;
  for (host::Vector2Int p : probes) {
    const int index = CellIndex(Point2MaxIndex(p));
    if (index < 0) continue;
    const Cell& cell = cells_[index];
    const host::Vector2Int key = Point2MinIndex(p);
    const int ki = KeyIndex(key);
    if (ki < 0 || standing_[ki] == 0) continue;  // a key outside the lattice is in no cell
    for (int i = 0; i < cell.count; ++i) {
      if (samples_[cell.begin + i] == key) return true;
    }
  }
  return false;
}

// Returns the cell's unpainted keys in walk order. A key shared by several samples appears once
// for each of them.
std::vector<host::Vector2Int> PainterProgressComponent::SamplesIn(host::Vector2Int cell) const {
  const int index = CellIndex(cell);
  if (index < 0) return {};
  const Cell& c = cells_[index];
  std::vector<host::Vector2Int> out;
  for (int i = 0; i < c.count; ++i) {
    const host::Vector2Int k = samples_[c.begin + i];
    if (standing_[KeyIndex(k)] != 0) out.push_back(k);
  }
  return out;
}

// Counts what a stamp at q would newly clear, using ClickDrawCanvas's radius and distance test but
// visiting every sample instead of a window. It changes nothing, so to compare the two, call it
// before the stamp.
int PainterProgressComponent::BruteForceCount(host::Vector2 q, int drawSize) const {
  const int R = static_cast<int>(static_cast<float>(drawSize) / 3.0f);
  const float reach = static_cast<float>(R * R);
  int n = 0;
  for (const Cell& cell : cells_) {
    for (int i = 0; i < cell.count; ++i) {
      const host::Vector2Int k = samples_[cell.begin + i];
      if (standing_[KeyIndex(k)] == 0) continue;
      const float dx = static_cast<float>(g_ * k.x) - q.x, dy = static_cast<float>(g_ * k.y) - q.y;
      if (dx * dx + dy * dy <= reach) ++n;
    }
  }
  return n;
}

void PainterProgressComponent::OnDraw() const {
  // Guards the integer divisions by g_ below, which snap the last paint position to the lattice.
  if (g_ == 0) return;
  const float g = static_cast<float>(g_);
  host::Gizmos::color = host::Color::green();
  for (const Cell& cell : cells_) {
    for (int i = 0; i < cell.count; ++i) {
      const host::Vector2Int k = samples_[cell.begin + i];
      if (standing_[KeyIndex(k)] == 0) continue;
      host::Gizmos::DrawWireCube({k.x / 100.0f * g, k.y / 100.0f * g, 0}, {g / 100.0f, g / 100.0f, 0.1f});
    }
  }
  host::Gizmos::color = host::Color::magenta();
  host::Gizmos::DrawWireSphere({static_cast<float>(paintPos_.x / g_) / 100.0f * g,
                                static_cast<float>(paintPos_.y / g_) / 100.0f * g, 0},
                               2.0f * g / 100.0f);
}

}  // namespace game
