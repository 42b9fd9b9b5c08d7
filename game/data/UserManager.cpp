/*
 * Loads the player's saved values from the preferences store into observable holders, writes later
 * changes back, and replaces values that cannot be read or are out of range. Awake binds the
 * holders first and checks their ranges afterwards; GameStart needs the store Awake fetched, loads
 * the colour-fill records and runs the launch steps. The picture unlocks wait for the config
 * tables and then follow changes of GameLevel. The set replaced_ ties the loading steps together:
 * a key enters it when its stored value is given up, and the range checks read it to avoid a
 * second copy and to tell whether the reached level was lost.
 */
#include "game/data/UserManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "framework/kernel/Log.h"
#include "framework/res/AudioManager.h"
#include "game/data/ConfigLoaded.h"
#include "game/data/FillColorData.h"

namespace game {

namespace {

// Maps a holder type to the type its value is stored as and to the way a change is written. The
// general template has no body, so binding a holder without a specialisation fails to compile.
template <typename T>
struct Stored;
template <typename T>
struct Stored<fw::ObservableProperty<T>> {
  using Type = T;
  static void Write(fw::Preferences& store, const std::string& key, const std::any& raw) {
    store.SetObject(key, raw, fw::ValueType::Of<T>());
  }
};
template <typename T>
struct Stored<fw::ObservableList<T>> {
  using Type = std::vector<T>;
  static void Write(fw::Preferences& store, const std::string& key, const std::any& raw) {
    // A list's raw value is a shared pointer to the vector, not the vector itself; any_cast needs
    // exactly that type and throws std::bad_any_cast for another.
    store.SetObject<Type>(key, *std::any_cast<const std::shared_ptr<Type>&>(raw));
  }
};
template <typename K, typename V, typename H>
struct Stored<fw::ObservableDictionary<K, V, H>> {
  using Type = typename fw::ObservableDictionary<K, V, H>::Map;
  static void Write(fw::Preferences& store, const std::string& key, const std::any& raw) {
    store.SetObject<Type>(key, *std::any_cast<const std::shared_ptr<Type>&>(raw));
  }
};

}  // namespace

UserManager& User() {
  UserManager* user = UserManager::Instance();
  if (user == nullptr) throw std::runtime_error("the player's state is not loaded");
  return *user;
}

void AddLevelTo(LevelListDictionary& dictionary, int key, int level) {
  // The list is edited in a local vector, so an addition reaches the dictionary only through Set.
  // With {2, 5} under the key, level 7 stores {2, 5, 7}, while level 5 returns early and causes no
  // write.
  std::vector<int> levels;
  if (!dictionary.TryGetValue(key, levels)) {
    dictionary.Add(key, std::vector<int>{level});
    return;
  }
  if (std::find(levels.begin(), levels.end(), level) != levels.end()) {
    return;
  }
  levels.push_back(level);
  dictionary.Set(key, std::move(levels));
}

// The stored value is read before the listener is attached, so loading does not write back to the
// store. A key that is absent leaves the holder at its constructor default.
template <typename Holder>
void UserManager::Bind(Holder& holder, const char* key) {
  using S = Stored<Holder>;
  fw::Preferences& store = *preferences_;
  try {
    if (store.ContainsKey(key)) {
      holder.InitRawValueWithoutCb(store.GetObject(key, fw::ValueType::Of<typename S::Type>()));
    }
  } catch (const std::exception& e) {
    // The default stays; the next change of the holder writes over the unreadable value, which
    // is kept as a copy first.
    const std::string copy = Replaced(key);
    fw::Log::Error(fmt::format("UserManager: the saved value of \"{}\" cannot be read ({}); the default is kept{}", key,
                               fw::Preferences::ErrorText(e), copy.empty() ? "" : ", the stored text as \"" + copy + "\""));
  }
  // The listener holds the store weakly, so the holders do not keep it alive; once it is gone,
  // changes stay in memory only. The key is captured as a std::string so the listener owns its
  // text.
  std::weak_ptr<fw::Preferences> weakStore = preferences_;
  holder.AddRawListener([weakStore, name = std::string(key)](const std::any& raw) {
    if (auto locked = weakStore.lock()) {
      S::Write(*locked, name, raw);
    }
  });
}

void UserManager::Awake() {
  preferences_ = fw::Preferences::GetGlobalPreferences();
// Expands to one Bind for each saved property, with the property's name as its key. The range
// check has to come after all of them because it compares and corrects the loaded values.
#define GAME_USER_BIND(Type, Name, ...) Bind(*Name##_, #Name);
  GAME_USER_PROPERTIES(GAME_USER_BIND)
#undef GAME_USER_BIND
  CheckLoadedValues();
}

std::string UserManager::Replaced(const char* key) {
  // Recorded before the copy is tried, so the key counts as replaced even if copying throws. The
  // empty result then makes the range and read messages leave out the note about a copy.
  replaced_.insert(key);
  try {
    return preferences_->KeepCopy(key);
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("UserManager: no copy of \"{}\" could be kept: {}", key, fw::Preferences::ErrorText(e)));
    return {};
  }
}

template <typename T>
void UserManager::Bound(fw::ObservableProperty<T>& holder, const char* key, bool inRange, const char* range, T fallback) {
  if (inRange) {
    return;
  }
  // A key already given up while binding has had its copy attempt, so no second one is made here.
  const std::string copy = replaced_.count(key) != 0 ? std::string() : Replaced(key);
  fw::Log::Error(fmt::format("UserManager: the saved {} {} is out of range ({}); {} is used{}", key, holder.Value(), range,
                             fallback, copy.empty() ? "" : ", the stored value kept as \"" + copy + "\""));
  holder.InitRawValueWithoutCb(std::any(fallback));
}

void UserManager::Bound(IntList& list, const char* key) {
  // Only the bad entries are lost and the rest keep their order: {3, -1, 8} becomes {3, 8}. Both 0
  // and MaxLevel are kept.
  std::vector<int> kept, dropped;
  for (int level : list.Items()) {
    (level >= 0 && level <= SavedBounds::MaxLevel ? kept : dropped).push_back(level);
  }
  if (dropped.empty()) {
    return;
  }
  const std::string copy = replaced_.count(key) != 0 ? std::string() : Replaced(key);
  fw::Log::Error(fmt::format("UserManager: the saved {} holds {} out of range (0 to {}); left out{}", key,
                             fmt::join(dropped, ", "), SavedBounds::MaxLevel,
                             copy.empty() ? "" : ", the stored list kept as \"" + copy + "\""));
  list.InitRawValueWithoutCb(std::any(kept));
}

void UserManager::CheckLoadedValues() {
  using B = SavedBounds;
  // Levels are shown and counted on (level + 1 must not overflow); tuning values feed the
  // painting arithmetic (sizes of buffers, divisions, lerp factors).
  const auto level = [](int v) { return v >= 0 && v <= B::MaxLevel; };
  const std::string levels = fmt::format("0 to {}", B::MaxLevel);
  // Must be worked out before the next line, which puts 0 in place of a bad level; after that the
  // value would look valid.
  const bool gameLevelLost = replaced_.count("GameLevel") != 0 || !level(GameLevel().Value());
  Bound(*GameLevel_, "GameLevel", level(GameLevel().Value()), levels.c_str(), 0);
  // -1 is written for a moment to make a replay of the same level heard; a kill may leave it.
  const int inPlay = CurrentGameLevel().Value();
  Bound(*CurrentGameLevel_, "CurrentGameLevel", inPlay == -1 || level(inPlay), ("-1 to " + std::to_string(B::MaxLevel)).c_str(), 0);
  Bound(*CurrentClearanceCount_, "CurrentClearanceCount", level(CurrentClearanceCount().Value()), levels.c_str(), 0);
  const float speed = CurrentDrawSpeed().Value();
  Bound(*CurrentDrawSpeed_, "CurrentDrawSpeed", std::isfinite(speed) && speed > 0.0f && speed <= B::MaxDrawSpeed,
        "more than 0 up to 1000", 70.0f);
  const float pen = CurrentPenDrawRange().Value();
  Bound(*CurrentPenDrawRange_, "CurrentPenDrawRange",
        std::isfinite(pen) && pen >= static_cast<float>(B::MinPenDrawRange) && pen <= static_cast<float>(B::MaxPenDrawRange),
        "1 to 1000", 70.0f);
  const int lerp = CurrentLerpCount().Value();
  Bound(*CurrentLerpCount_, "CurrentLerpCount", lerp >= B::MinLerpCount && lerp <= B::MaxLerpCount, "1 to 100", 7);
  Bound(*ClearanceLevels_, "ClearanceLevels");
  Bound(*UnlockFillColorId_, "UnlockFillColorId");
  // The level in play follows the reached level at every start: a reached level that was lost is
  // taken from it instead, so the loss does not overwrite the one still readable.
  if (gameLevelLost && inPlay >= 0 && replaced_.count("CurrentGameLevel") == 0 && preferences_->ContainsKey("CurrentGameLevel")) {
    // inPlay was read before its own range check, but one above the maximum cannot get here, since
    // Bound put its key in replaced_. With GameLevel unreadable and 12 stored as CurrentGameLevel,
    // the reached level becomes 12 in memory.
    fw::Log::Warning(fmt::format("UserManager: GameLevel is taken from the saved CurrentGameLevel {}", CurrentGameLevel().Value()));
    GameLevel_->InitRawValueWithoutCb(std::any(CurrentGameLevel().Value()));
  }
}

void UserManager::GameStart() {
  std::any stored;
  if (preferences_->ContainsKey(FillColorStoreDataKey)) {
    try {
      stored = preferences_->GetObject(FillColorStoreDataKey, fw::ValueType::Of<game::FillColorStoreData>());
    } catch (const std::exception& e) {
      const std::string copy = Replaced(FillColorStoreDataKey);
      fw::Log::Error(fmt::format("UserManager: the saved value of \"{}\" cannot be read ({}); it starts again from the "
                                 "unlocked pictures, the stored text kept as \"{}\"",
                                 FillColorStoreDataKey, fw::Preferences::ErrorText(e), copy));
    }
  }
  // An empty stored means the key was absent or unreadable; both cases begin with a fresh set of
  // records.
  fillColorStoreData_ = stored.has_value()
                            ? std::make_shared<game::FillColorStoreData>(std::any_cast<game::FillColorStoreData>(std::move(stored)))
                            : std::make_shared<game::FillColorStoreData>();
  // Runs for a fresh set too, and before OnGameStart, whose later unlocks add records to it.
  fillColorStoreData_->Load(preferences_, FillColorStoreDataKey);
  OnGameStart();
}

void UserManager::OnGameStart() {
  LoginGameCount().SetValue(LoginGameCount().Value() + 1);
  // Set at every launch, so saved values of these two are overwritten even when they passed the
  // range check. Anything other than "A" takes the second pair.
  if (ABTest().Value() == "A") {
    CurrentDrawSpeed().SetValue(39);
    CurrentLerpCount().SetValue(25);
  } else {
    CurrentDrawSpeed().SetValue(70);
    CurrentLerpCount().SetValue(7);
  }
  if (fw::AudioManager* audio = fw::AudioManager::Instance()) {
    audio->SetBackgroundVolume(SoundSet().Value() ? 0.6f : 0.0f);
    audio->SoundEffectVolume = MusicSet().Value() ? 1.0f : 0.0f;
  }
  WhenConfigLoaded("UserManager", life_, [this] { OnConfigLoaded(); });
}

std::shared_ptr<FillColorOneLevelStoreData> UserManager::UnlockFillColorPicture(int level) {
  // Before GameStart there is no record to make, but the id is still added and nullptr returned.
  // An id already in the list is not added twice.
  auto record = fillColorStoreData_ != nullptr ? fillColorStoreData_->AddLevelStoreData(level) : nullptr;
  if (!UnlockFillColorId().Contains(level)) {
    UnlockFillColorId().Add(level);
  }
  return record;
}

// A picture unlocked without its record (a kill between the two writes of an older build, or a
// lost list of records) gets one, read back from the store where it is still there.
void UserManager::RepairUnlockedWithoutRecord() {
  if (fillColorStoreData_ == nullptr) {
    return;
  }
  const FillColorDataFactory* pictures = FillColorDataFactory::Instance();
  for (int level : UnlockFillColorId().Items()) {
    // Ids the picture table does not know are passed over, and without the table nothing is
    // repaired.
    if (pictures != nullptr && pictures->GetByLevel(level) != nullptr && fillColorStoreData_->GetLevelStoreData(level) == nullptr) {
      fw::Log::Warning(fmt::format("UserManager: colour-fill picture {} is unlocked without a progress record; it gets one",
                                   level));
      fillColorStoreData_->AddLevelStoreData(level);
    }
  }
}

void UserManager::OnConfigLoaded() {
  // Comes before the early return below, so records are repaired even for a player who has every
  // picture.
  RepairUnlockedWithoutRecord();
  const FillColorLevelDataFactory* order = FillColorLevelDataFactory::Instance();
  if (order == nullptr || UnlockFillColorId().Count() >= order->LevelCount) {
    return;
  }
  // Added without a call: free and level pictures unlock at the first change after launch.
  unlockListener_ = GameLevel().AddListenerWithoutCall([this](const int& level) { UnlockFillColor(level); });
}

void UserManager::UnlockFillColor(int level) {
  const FillColorLevelDataFactory* order = FillColorLevelDataFactory::Instance();
  const FillColorDataFactory* pictures = FillColorDataFactory::Instance();
  // Checked again on each change because the listener stays attached after the last picture is
  // unlocked.
  if (order == nullptr || pictures == nullptr || UnlockFillColorId().Count() >= order->LevelCount) {
    return;
  }
  for (int k = 0; k < order->LevelCount; ++k) {
    if (UnlockFillColorId().Contains(k)) {
      continue;
    }
    const FillColorData* picture = pictures->GetByLevel(k);
    if (picture == nullptr) {
      continue;
    }
    bool unlock = false;
    switch (picture->UnlockType) {
      case FillColorUnlockType::Free:
        unlock = true;
        break;
      case FillColorUnlockType::Level:
        // Levels count from 0 while UnlockLevel counts from 1: an UnlockLevel of 5 is met at level
        // 4 (4 + 1 >= 5). Higher levels meet it too, so a jump over several levels misses no
        // picture.
        unlock = level + 1 >= picture->UnlockLevel;
        break;
      case FillColorUnlockType::Royal:
        // Needs the exact level to be listed, so one that is jumped over is not recorded. The
        // level is only noted under the picture's index in both dictionaries; the picture itself
        // is not unlocked here.
        if (std::find(picture->UnlockRoyal.begin(), picture->UnlockRoyal.end(), level) != picture->UnlockRoyal.end()) {
          AddLevelTo(FillColorRoyalTypeProgress(), k, level);
          AddLevelTo(FillColorRoyalTypeRed(), k, level);
        }
        break;
      case FillColorUnlockType::Ad:
        break;
    }
    if (unlock) {
      UnlockFillColorPicture(k);
    }
  }
}

}  // namespace game
