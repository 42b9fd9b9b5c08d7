/*
 * Holds colour-fill progress in memory and writes it through to the preferences. StoreLevels and
 * datas_ run in parallel: the record of StoreLevels[i] is datas_[i], so both must grow together
 * and in the same order. Load rebuilds datas_ from the stored list, then waits for the
 * configuration tables before InitRecord gives each record its step count and save action. From
 * then on a record saves itself whenever one of its own methods changes it, while the list is
 * written only when a level is added.
 */
#include "game/data/FillColorStoreData.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "game/data/ConfigLoaded.h"
#include "game/data/FillColorData.h"

namespace game {

// The colour goes under the step still in progress, so call this before NextStep; afterwards it
// would land on the following step.
void FillColorOneLevelStoreData::SetCurStepColor(host::Color32 color) {
  Step2Color[CurrentStep] = color;
  Save();
}

void FillColorOneLevelStoreData::NextStep() {
  // The sum is an int, so it cannot wrap at 255. With MaxStep 3 the step runs 0, 1, 2, 3 and then
  // stays at 3. MaxStep must be known first: while it is 0, a call puts CurrentStep back to 0.
  CurrentStep = CurrentStep + 1 < MaxStep ? static_cast<std::uint8_t>(CurrentStep + 1) : MaxStep;
  Save();
}

host::Color32 FillColorOneLevelStoreData::GetStepColor(std::uint8_t step) const {
  auto it = Step2Color.find(step);
  return it == Step2Color.end() ? host::Color32() : it->second;
}

void FillColorOneLevelStoreData::Clear() {
  CurrentStep = 0;
  Step2Color.clear();
  Save();
}

void FillColorOneLevelStoreData::Save() {
  // Until InitRecord has added an action the list is empty, and a change stays in memory only.
  for (auto& action : SaveAction) {
    action();
  }
}

std::shared_ptr<FillColorOneLevelStoreData> FillColorStoreData::ReadRecord(int level) {
  const std::string key = LevelKey(level);
  try {
    std::any stored = preferences_->GetObject(key, fw::ValueType::Of<FillColorOneLevelStoreData>());
    if (stored.has_value()) {
      return std::make_shared<FillColorOneLevelStoreData>(std::any_cast<FillColorOneLevelStoreData>(std::move(stored)));
    }
  } catch (const std::exception& e) {
    // The unreadable text is copied first because the callers answer nullptr by saving an empty
    // record under the same key. The copy has its own try, so a failure there is logged and
    // loading goes on.
    std::string copy;
    try {
      copy = preferences_->KeepCopy(key);
    } catch (const std::exception& copyError) {
      fw::Log::Error(fmt::format("FillColorStoreData: no copy of \"{}\" could be kept: {}", key,
                                 fw::Preferences::ErrorText(copyError)));
    }
    fw::Log::Error(fmt::format("FillColorStoreData: the record \"{}\" cannot be read ({}); it starts again empty{}", key,
                               fw::Preferences::ErrorText(e), copy.empty() ? "" : ", the stored text kept as \"" + copy + "\""));
  }
  return nullptr;
}

void FillColorStoreData::Load(std::shared_ptr<fw::Preferences> preferences, const std::string& selfFieldName) {
  preferences_ = std::move(preferences);
  selfFieldName_ = selfFieldName;
  datas_.clear();
  for (int level : StoreLevels) {
    std::shared_ptr<FillColorOneLevelStoreData> record = ReadRecord(level);
    if (record == nullptr) {
      // Listed without a record (the store was changed outside the game): a fresh one, saved, so
      // the list and the records agree again.
      const std::string key = LevelKey(level);
      fw::Log::Warning(fmt::format("FillColorStoreData: level {} is listed but has no record \"{}\"; a new empty one is saved",
                                   level, key));
      record = std::make_shared<FillColorOneLevelStoreData>();
      preferences_->SetObject(key, *record);
    }
    datas_.push_back(std::move(record));
  }
  // Step counts come from the tables, so this part waits for them. Nothing is saved here, as the
  // records were just read or written above.
  WhenConfigLoaded("FillColorStoreData", life_, [this] {
    for (std::size_t i = 0; i < datas_.size() && i < StoreLevels.size(); ++i) {
      InitRecord(*datas_[i], StoreLevels[i], false);
    }
  });
}

void FillColorStoreData::InitRecord(FillColorOneLevelStoreData& record, int level, bool save) {
  const FillColorDataFactory* table = FillColorDataFactory::Instance();
  const FillColorData* picture = table == nullptr ? nullptr : table->GetByLevel(level);
  // The count is capped before the cast, so 300 steps would give 255 instead of wrapping to 44.
  // Without a picture MaxStep is 0, which makes Finish() true and Progress() 0.
  record.MaxStep = picture == nullptr ? 0 : static_cast<std::uint8_t>(std::min(picture->StepImgSettings.size(), FillColorData::MaxSteps));
  std::weak_ptr<fw::Preferences> weakStore = preferences_;
  // The action lives inside the record it refers to, so a plain reference is enough, and a shared
  // pointer to the record would keep it alive in a cycle. A copied record would still save the
  // original, hence the sharing by pointer. The weak pointer turns saving into a no-op once the
  // store is gone.
  record.SaveAction.push_back([weakStore, key = LevelKey(level), &record] {
    if (auto store = weakStore.lock()) {
      store->SetObject(key, record);
    }
  });
  if (save) {
    record.Save();
  }
}

void FillColorStoreData::SaveSelf() {
  if (preferences_ != nullptr) {
    preferences_->SetObject(selfFieldName_, *this);
  }
}

std::shared_ptr<FillColorOneLevelStoreData> FillColorStoreData::AddLevelStoreData(int level) {
  auto it = std::find(StoreLevels.begin(), StoreLevels.end(), level);
  if (it != StoreLevels.end()) {
    return datas_[static_cast<std::size_t>(it - StoreLevels.begin())];
  }
  StoreLevels.push_back(level);
  // A record the store still holds (its list was lost) keeps its progress.
  std::shared_ptr<FillColorOneLevelStoreData> record = preferences_ != nullptr ? ReadRecord(level) : nullptr;
  const bool found = record != nullptr;
  if (!found) record = std::make_shared<FillColorOneLevelStoreData>();
  // A record found in the store is already saved; only a new one needs writing, and only when
  // there is a store.
  InitRecord(*record, level, preferences_ != nullptr && !found);
  datas_.push_back(record);
  // The list is written after the record, so a listed level has its record in place.
  SaveSelf();
  return record;
}

std::shared_ptr<FillColorOneLevelStoreData> FillColorStoreData::GetLevelStoreData(int level) const {
  auto it = std::find(StoreLevels.begin(), StoreLevels.end(), level);
  // StoreLevels is the stored field and can be filled before Load has built datas_, so the index
  // is checked against datas_ too.
  if (it == StoreLevels.end() || static_cast<std::size_t>(it - StoreLevels.begin()) >= datas_.size()) {
    return nullptr;
  }
  return datas_[static_cast<std::size_t>(it - StoreLevels.begin())];
}

}  // namespace game
