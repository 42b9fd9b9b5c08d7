#pragma once

// The colour-fill pictures: one FillColorData record per picture (its fill steps with their
// colours, camera framing and thresholds) and the gallery order; a colour-fill "level" is an
// index into that order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ConfigTable.h"
#include "platform/core/Math.h"

namespace game {

enum class FillColorUnlockType : std::int32_t { Free = 0, Level = 1, Royal = 2, Ad = 3 };
FW_ENUM(FillColorUnlockType, Free, Level, Royal, Ad)

// One fill step: which step-colour image holds its mask, in which channel and value band.
struct FillColorStepImgSetting {
  std::uint8_t ImageIndex = 0;
  std::uint8_t ColorVal = 0;
  char WhichValue = 'r';

  FW_RECORD(FillColorStepImgSetting, ImageIndex, ColorVal, WhichValue)
};

// One colour-fill picture. Lists marked per step have one entry per fill step.
class FillColorData : public fw::BaseConfig {
 public:
  // A level's progress record counts its steps in a byte.
  static constexpr std::size_t MaxSteps = 255;

  int ID = 0;
  std::string FillColorName;
  std::string SvgPath;
  std::vector<std::string> PaintStepColorPath;
  host::Vector2 SvgPos;
  std::vector<host::Vector3> CameraPos;  // per step
  std::vector<float> CameraSize;         // per step
  FillColorUnlockType UnlockType = FillColorUnlockType::Free;
  int UnlockLevel = 0;
  std::vector<int> UnlockRoyal;
  std::string RoyalIconPath;
  std::string RoyalBgColor;
  std::string IconPath;
  std::vector<FillColorStepImgSetting> StepImgSettings;
  std::vector<host::Color32> PaintColors;     // per step
  std::vector<host::Vector2> PaintStartPos;   // per step
  std::vector<std::string> PaintRanges;       // per step
  std::vector<float> PaintFinishProgress;     // per step

  // <persistent data>/FillColorFinish/<ID>.png
  std::string SavedFinishPath() const;

  FW_RECORD(FillColorData, ID, FillColorName, SvgPath, PaintStepColorPath, SvgPos, CameraPos, CameraSize, UnlockType,
            UnlockLevel, UnlockRoyal, RoyalIconPath, RoyalBgColor, IconPath, StepImgSettings, PaintColors,
            PaintStartPos, PaintRanges, PaintFinishProgress)
};

class FillColorDataFactory final : public ConfigTable<FillColorDataFactory, FillColorData> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/CustomConfig/FillColorData.json";
  static constexpr std::string_view RecordName = "FillColorData";
  static Dict Parse(std::string_view json, const TableCheck& check, std::vector<std::string>& messages);

  // The picture of colour-fill level `level`; nullptr when there is none.
  const FillColorData* GetByLevel(int level) const;
};

// The gallery order: a plain list of picture ids, the same for both A/B groups.
class FillColorLevelDataFactory final : public fw::ConfigSingleton<FillColorLevelDataFactory> {
 public:
  static constexpr std::string_view Path = "Assets/Res/Config/CustomConfig/FillColorLevelData.json";

  std::vector<int> LevelList;
  int LevelCount = 0;

  // The picture id at `userLevel` modulo the count (a negative remainder takes the first);
  // -1, logged, when the order is empty.
  int GetLevel(int userLevel) const;
  const std::vector<int>& GetAll() const { return LevelList; }

  // A message when the text is not a list of ids.
  static std::vector<std::string> Check(std::string_view json);
  void LoadText(const std::string& json);

 protected:
  void Load(const std::string& json) override { LoadText(json); }
};

}  // namespace game
