#pragma once

// How much of one paint region the pen has covered. The region's mask becomes a sparse lattice
// of samples (every g-th column and row, g = pen size / 4) filed into cells of 4g; a stamp
// removes the samples within its reach from the cells it can touch, and the share removed is the
// progress.
//
// The filing (cells of samples, for the look-ups and the debug drawing) is one dense array over
// the range of cell keys the mask gives with every sample in one flat list sorted by cell; what
// still stands is a count per sample key in a dense lattice. Samples sit on the lattice of keys,
// so a stamp tests only the keys within its reach (about (2R / g + 1)^2 of them) instead of the
// cells' lists, and allocates nothing. The counts are the same as walking the cells: a sample
// leaves when g * key is within reach, and two samples of one key leave together. Rejected: a
// hash map of lists, one allocation per cell and a hash per look-up.
// Lifetime: an entity component of the main scene; it refers to the painter weakly.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/util/Range.h"
#include "platform/core/Math.h"

namespace game {

class PainterComponent;

struct Color32Helper {
  // The byte of the channel named 'r', 'g', 'b' or 'a'; std::invalid_argument "不支持的字符{0}"
  // for any other character.
  static std::uint8_t GetValueByChar(host::Color32 color, char which);
};

class PainterProgressComponent final : public fw::Entity,
                                       public fw::IAwakeSystem<>,
                                       public fw::IStartSystem,
                                       public fw::IDestroySystem {
 public:
  static constexpr int MinMul = 4;
  static constexpr int maxMulMin = 4;
  // The smallest pen size with a sample spacing of at least one pixel.
  static constexpr int MinPenSize = MinMul;

  void Awake() override {}
  void Start() override;
  void OnDestroy() override;

  // Rebuilds the samples for a new region. `colors` holds width * height pixels, row 0 at the
  // bottom. A pen size below MinPenSize is raised to it with an error logged; a mask that gives
  // no sample is logged as a content error naming `maskName` (the region then counts as done).
  void SetDataByTexture(const std::vector<host::Color32>& colors, int width, int height, int penSize,
                        fw::Range<int> needRange, char whichValue, const std::string& maskName = "mask");

  // A stamp at a world position, converted through the painter's canvas node; std::logic_error
  // when the painter or its canvas is not there. Always true.
  bool ClickDraw(const host::Vector3& worldPos, int drawSize);
  // The same with the pen point already in canvas pixels.
  bool ClickDrawCanvas(host::Vector2 q, int drawSize);

  // clearCount / totalCount; 1 for a region without samples, which has nothing left to paint.
  float Progress() const;
  int totalCount() const { return totalCount_; }
  int clearCount() const { return clearCount_; }
  host::Vector2Int minGridSize() const { return {g_, g_}; }
  host::Vector2Int maxGridSize() const { return {g_ * maxMulMin, g_ * maxMulMin}; }
  host::Vector2Int paintPos() const { return paintPos_; }

  bool CheckInGrids(host::Vector2Int point, int size) const;
  // The cell keys a stamp at `point` with reach `size` visits, x outer, y inner (a reused list).
  const std::vector<host::Vector2Int>& GetPointAroundMaxGrid(host::Vector2Int point, int size);
  host::Vector2Int Point2MaxIndex(host::Vector2Int p) const { return {p.x / (g_ * maxMulMin), p.y / (g_ * maxMulMin)}; }
  host::Vector2Int Point2MinIndex(host::Vector2Int p) const { return {p.x / g_, p.y / g_}; }
  host::Vector2 MinIndex2Point(host::Vector2Int k) const {
    return {static_cast<float>(g_ * k.x), static_cast<float>(g_ * k.y)};
  }
  // Standing samples in the cell, in filing order; empty for an absent cell.
  std::vector<host::Vector2Int> SamplesIn(host::Vector2Int cell) const;

  // Debug drawing of the standing samples and the last pen point (wire shapes through
  // host::Gizmos).
  void OnDraw() const;

  void EndDraw() {}
  void DrawFinish() {}

  // For benchmarks: every standing sample tested against the stamp, no cells.
  int BruteForceCount(host::Vector2 q, int drawSize) const;

 private:
  struct Cell {
    std::int32_t begin = 0, count = 0;  // into samples_
  };
  int CellIndex(host::Vector2Int key) const;
  // Index of a sample key in standing_, or -1 outside the lattice.
  int KeyIndex(host::Vector2Int key) const;

  int totalCount_ = 0;
  int clearCount_ = 0;
  int g_ = 0;
  float penSize_ = 0.0f;
  host::Vector2Int paintPos_;
  host::Vector2Int cellMin_, cellSpan_;  // the dense range of cell keys
  std::vector<Cell> cells_;
  std::vector<host::Vector2Int> samples_;  // static filing order
  host::Vector2Int keyMin_, keySpan_;
  std::vector<std::uint8_t> standing_;  // samples still standing per key
  std::vector<host::Vector2Int> cacheAroundList_;
  fw::EntityRef<PainterComponent> painter_;
  int gizmoToken_ = 0;
};

}  // namespace game
