#pragma once

// The line pictures: one ImageData record per picture (its strokes, paint regions and camera
// framing), the stroke-path record AvgLineConfig a picture points to, and the play order per A/B
// group.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ConfigTable.h"
#include "game/data/FillImageColor.h"
#include "platform/core/Math.h"

namespace game {

// One picture. Stroke lists have one entry per stroke, region lists one per paint region.
class ImageData : public fw::BaseConfig {
 public:
  int ID = 0;
  std::string Name;
  std::string LevelDec;
  std::vector<std::string> DotLinePaths;
  std::vector<std::string> LinePaths;
  std::vector<std::string> FadeLinePaths;
  std::vector<std::string> PathConfigs;
  std::vector<float> LineFinishProgress;
  std::vector<host::Vector2> LineTipsScale;
  std::string FullLinePath;
  host::Vector2 FullLinePos;
  std::vector<host::Vector3> DrawLineCameraPoss;
  std::vector<float> DrawLineCameraSizes;
  std::vector<std::string> PaintPaths;
  // Three entries per region; the first of each three is the region's right colour.
  std::vector<FillImageColor> PaintColors;
  std::vector<host::Vector2> PaintStartPos;
  std::vector<std::string> PaintRanges;
  std::vector<std::string> PaintMovePaths;
  std::vector<float> PaintFinishProgress;

  // Not in JSON: each group of three of PaintColors in a random order, made once per load; the
  // choices offered for region i are entries 3i, 3i+1 and 3i+2.
  std::vector<FillImageColor> RandomPaintColors;

  // <persistent data>/SnapShot/<ID>.png
  std::string SnapShotPath() const;

  void EndInit() override;

  FW_RECORD(ImageData, ID, Name, LevelDec, DotLinePaths, LinePaths, FadeLinePaths, PathConfigs, LineFinishProgress,
            LineTipsScale, FullLinePath, FullLinePos, DrawLineCameraPoss, DrawLineCameraSizes, PaintPaths, PaintColors,
            PaintStartPos, PaintRanges, PaintMovePaths, PaintFinishProgress)
};

// One stroke's path, a text asset of its own.
struct AvgLineConfig {
  std::vector<host::Vector2> Path;
  host::Vector2 DotPosition;
  host::Vector2 LinePosition;
  float TotalDistance = 0;

  FW_RECORD(AvgLineConfig, Path, DotPosition, LinePosition, TotalDistance)
};

// What is wrong with a stroke path's text, or none.
std::optional<std::string> CheckAvgLineConfig(std::string_view json);

class ImageDataFactory final : public ConfigTable<ImageDataFactory, ImageData> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/CustomConfig/ImageData.json";
  static constexpr std::string_view RecordName = "ImageData";
  static Dict Parse(std::string_view json, const TableCheck& check, std::vector<std::string>& messages);

  // The picture of line level `level` (0-based, repeating); nullptr when there is none.
  const ImageData* GetByLevel(int level) const;
};

// The play order of the player's A/B group. The text holds one order per group ("A" and "B",
// both needed); only the player's group is kept.
class ImageLevelDataFactory final : public fw::ConfigSingleton<ImageLevelDataFactory> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/CustomConfig/ImageLevelData.json";

  std::vector<int> LevelList;

  // The picture id at `userLevel` modulo the count (a negative remainder takes the first);
  // -1, logged, when the order is empty.
  int GetLevel(int userLevel) const;
  // The first level index of picture `id`, or -1.
  int GetLevelByImageData(int id) const;
  const std::vector<int>& GetAll() const { return LevelList; }

  // The orders of `json`: messages for a missing or empty group "A" or "B", or a text that is not
  // an object of id lists.
  static std::vector<std::string> Check(std::string_view json);
  // Loads the order of `group`; std::runtime_error naming the group when "A" or "B" is missing
  // or empty.
  void LoadText(const std::string& json, const std::string& group);

 protected:
  // The group is the player's ABTest value.
  void Load(const std::string& json) override;
};

}  // namespace game
