#pragma once

// Colour-fill progress: one record per unlocked colour-fill level (steps done, colour of each
// finished step). The list of levels is stored under the player-state key, each record under
// "FillColorOneLevelStoreData<level>", written at once whenever it changes.
// Lifetime: owned by UserManager; records are shared and never removed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/res/Preferences.h"
#include "framework/util/Reflect.h"
#include "platform/core/Math.h"

namespace game {

// A saved object that manages its own keys in the store.
class IUserData {
 public:
  virtual ~IUserData() = default;
  virtual void Load(std::shared_ptr<fw::Preferences> preferences, const std::string& selfFieldName) = 0;
};

class FillColorOneLevelStoreData {
 public:
  static constexpr std::string_view KeyPrefix = "FillColorOneLevelStoreData";

  // Stored.
  std::map<std::uint8_t, host::Color32> Step2Color;
  std::uint8_t CurrentStep = 0;
  // Not stored: the picture's step count, known once the tables have loaded.
  std::uint8_t MaxStep = 0;
  std::vector<std::function<void()>> SaveAction;

  bool Finish() const { return CurrentStep >= MaxStep; }
  // 0 while the step count is unknown.
  float Progress() const { return MaxStep == 0 ? 0.0f : static_cast<float>(CurrentStep) / static_cast<float>(MaxStep); }

  void SetCurStepColor(host::Color32 color);
  void NextStep();
  // (0, 0, 0, 0) for a step without a colour.
  host::Color32 GetStepColor(std::uint8_t step) const;
  void Clear();
  void Save();

  FW_RECORD(FillColorOneLevelStoreData, Step2Color, CurrentStep)
};

class FillColorStoreData final : public IUserData {
 public:
  std::vector<int> StoreLevels;

  void Load(std::shared_ptr<fw::Preferences> preferences, const std::string& selfFieldName) override;
  // The level's record: the one stored for it, else a new one, saved.
  std::shared_ptr<FillColorOneLevelStoreData> AddLevelStoreData(int level);
  // nullptr when the level has no record.
  std::shared_ptr<FillColorOneLevelStoreData> GetLevelStoreData(int level) const;
  const std::vector<std::shared_ptr<FillColorOneLevelStoreData>>& Datas() const { return datas_; }

  static std::string LevelKey(int level) { return std::string(FillColorOneLevelStoreData::KeyPrefix) + std::to_string(level); }

  FW_RECORD(FillColorStoreData, StoreLevels)

 private:
  void InitRecord(FillColorOneLevelStoreData& record, int level, bool save);
  // The stored record of `level`; nullptr when there is none or it cannot be read (then kept as
  // a copy).
  std::shared_ptr<FillColorOneLevelStoreData> ReadRecord(int level);
  void SaveSelf();

  std::vector<std::shared_ptr<FillColorOneLevelStoreData>> datas_;
  std::shared_ptr<fw::Preferences> preferences_;
  std::string selfFieldName_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace game
