#include "game/data/UserManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/res/AudioManager.h"
#include "game/data/ConfigLoaded.h"
#include "game/data/FillColorData.h"

namespace game {

namespace {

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

// Appends `level` to the list under `key` unless it is there, in one replace-and-notify write (a
// remove-then-add could lose the record between the two).
void AddLevelTo(LevelListDictionary& dictionary, int key, int level) {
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

}  // namespace

template <typename Holder>
void UserManager::Bind(Holder& holder, const char* key) {
  using S = Stored<Holder>;
  fw::Preferences& store = *preferences_;
  if (store.ContainsKey(key)) {
    try {
      holder.InitRawValueWithoutCb(store.GetObject(key, fw::ValueType::Of<typename S::Type>()));
    } catch (const std::exception& e) {
      // The default stays, and the next change of the holder writes over the unreadable value.
      fw::Log::Error(fmt::format("UserManager: the saved value of \"{}\" cannot be read ({}); the default is kept", key,
                                 e.what()));
    }
  }
  std::weak_ptr<fw::Preferences> weakStore = preferences_;
  holder.AddRawListener([weakStore, name = std::string(key)](const std::any& raw) {
    if (auto locked = weakStore.lock()) {
      S::Write(*locked, name, raw);
    }
  });
}

void UserManager::Awake() {
  preferences_ = fw::Preferences::GetGlobalPreferences();
#define GAME_USER_BIND(Type, Name, ...) Bind(*Name##_, #Name);
  GAME_USER_PROPERTIES(GAME_USER_BIND)
#undef GAME_USER_BIND
  CheckLoadedTuning();
}

void UserManager::CheckLoadedTuning() {
  // These feed the painting arithmetic: a broken save must not turn into NaN strokes or a
  // division by zero.
  for (auto [holder, name, fallback] : {std::tuple{CurrentDrawSpeed_.get(), "CurrentDrawSpeed", 70.0f},
                                        std::tuple{CurrentPenDrawRange_.get(), "CurrentPenDrawRange", 70.0f}}) {
    const float v = holder->Value();
    if (!std::isfinite(v) || v <= 0.0f) {
      fw::Log::Error(fmt::format("UserManager: the saved {} {} is not a positive number; {} is used", name, v, fallback));
      holder->InitRawValueWithoutCb(std::any(fallback));
    }
  }
  if (CurrentLerpCount_->Value() <= 0) {
    fw::Log::Error(fmt::format("UserManager: the saved CurrentLerpCount {} is not positive; 7 is used",
                               CurrentLerpCount_->Value()));
    CurrentLerpCount_->InitRawValueWithoutCb(std::any(7));
  }
}

void UserManager::GameStart() {
  std::any stored;
  if (preferences_->ContainsKey(FillColorStoreDataKey)) {
    try {
      stored = preferences_->GetObject(FillColorStoreDataKey, fw::ValueType::Of<game::FillColorStoreData>());
    } catch (const std::exception& e) {
      fw::Log::Error(fmt::format("UserManager: the saved value of \"{}\" cannot be read ({}); it starts again empty",
                                 FillColorStoreDataKey, e.what()));
    }
  }
  fillColorStoreData_ = stored.has_value()
                            ? std::make_shared<game::FillColorStoreData>(std::any_cast<game::FillColorStoreData>(std::move(stored)))
                            : std::make_shared<game::FillColorStoreData>();
  fillColorStoreData_->Load(preferences_, FillColorStoreDataKey);
  OnGameStart();
}

void UserManager::OnGameStart() {
  LoginGameCount().SetValue(LoginGameCount().Value() + 1);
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

void UserManager::OnConfigLoaded() {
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
        unlock = level + 1 >= picture->UnlockLevel;
        break;
      case FillColorUnlockType::Royal:
        if (std::find(picture->UnlockRoyal.begin(), picture->UnlockRoyal.end(), level) != picture->UnlockRoyal.end()) {
          AddLevelTo(FillColorRoyalTypeProgress(), k, level);
          AddLevelTo(FillColorRoyalTypeRed(), k, level);
        }
        break;
      case FillColorUnlockType::Ad:
        break;
    }
    if (unlock) {
      UnlockFillColorId().Add(k);
      if (fillColorStoreData_ != nullptr) {
        fillColorStoreData_->AddLevelStoreData(k);
      }
    }
  }
}

}  // namespace game
