#pragma once

// The player's saved state. Every remembered value is an observable holder whose name is its key
// in the global preferences store; each change writes the holder's value back at once (the store
// is the save: no save file, no version). Keys, types and defaults are the save format and stay
// exactly as spelled below, misspellings included.
// Lifetime: a process-wide service registered at start-up; the holders live as long as it does.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/kernel/Singleton.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/res/Preferences.h"
#include "framework/ui/ObservableDictionary.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/util/Reflect.h"
#include "game/data/FillColorStoreData.h"

namespace game {

struct HeadAndHeadName {
  int HeadId = 0;
  int HeadNameId = 0;
  friend bool operator==(const HeadAndHeadName&, const HeadAndHeadName&) = default;
  FW_RECORD(HeadAndHeadName, HeadId, HeadNameId)
};

using IntProperty = fw::ObservableProperty<int>;
using FloatProperty = fw::ObservableProperty<float>;
using BoolProperty = fw::ObservableProperty<bool>;
using StringProperty = fw::ObservableProperty<std::string>;
using DateProperty = fw::ObservableProperty<fw::DateTime>;
using IntList = fw::ObservableList<int>;
using HeadDictionary = fw::ObservableDictionary<int, HeadAndHeadName>;
using LevelListDictionary = fw::ObservableDictionary<int, std::vector<int>>;

// The saved holders in declaration order: X(holder type, key, constructor arguments).
#define GAME_USER_PROPERTIES(X)                                       \
  X(StringProperty, ABTest, std::string())                           \
  X(BoolProperty, IsGM, false)                                        \
  X(IntProperty, TotalAdsRevenue, 1)                                  \
  X(FloatProperty, TotalAdsRevenue001, 0.0f)                          \
  X(IntProperty, GameLevel, 0)                                        \
  X(IntProperty, CurrentGameLevel, 0)                                 \
  X(BoolProperty, SoundSet, true)                                     \
  X(BoolProperty, MusicSet, true)                                     \
  X(BoolProperty, ShakeSet, true)                                     \
  X(IntProperty, CurrentLevelHeadId, 1)                               \
  X(IntProperty, CurrentLevelHeadNameId, 1)                           \
  X(HeadDictionary, CurrentLevelHeadAndHeadNameDic, )                 \
  X(IntList, ClearanceLevels, )                                       \
  X(IntProperty, CurrentGuideId, 0)                                   \
  X(BoolProperty, CurrentFirstDrawGuide, false)                       \
  X(BoolProperty, CurrentFirstPaintGuide, false)                      \
  X(IntList, UnlockFillColorId, )                                     \
  X(LevelListDictionary, FillColorRoyalTypeProgress, )                \
  X(LevelListDictionary, FillColorRoyalTypeRed, )                     \
  X(IntProperty, CurrentPaintGameType, 0)                             \
  X(IntProperty, FirstCollectionGuideSteps, 0)                        \
  X(IntProperty, FirstCollectionGuideId, -1)                          \
  X(IntProperty, CurrentBrushId, 1)                                   \
  X(IntList, BrushIds, std::vector<int>{1})                           \
  X(IntProperty, RandomAdBrushId, -1)                                 \
  X(IntList, RandomAlreadyAdBrushIds, )                               \
  X(IntProperty, CurrentArtboardSkinId, 1)                            \
  X(IntList, ArtboardSkinList, std::vector<int>{1})                   \
  X(IntProperty, RandomAdSkinId, -1)                                  \
  X(IntList, RandomAlreadyAdSkinIds, )                                \
  X(IntProperty, CurrentClearanceCount, 0)                            \
  X(IntProperty, FirstTujianGuideSteps, 0)                            \
  X(IntProperty, PlayFillColorCount, 0)                               \
  X(IntProperty, LoginGameCount, 0)                                   \
  X(IntProperty, CurrentLoginPlayCount, 0)                            \
  X(BoolProperty, CurrentPopAd, false)                                \
  X(FloatProperty, CurrentDrawSpeed, 70.0f)                           \
  X(FloatProperty, CurrentPenDrawRange, 70.0f)                        \
  X(BoolProperty, AppGoogleStoreEvaluate, false)                      \
  X(DateProperty, LastLoginTimer, fw::DateTime())                     \
  X(IntProperty, CurrentLerpCount, 7)                                 \
  X(IntProperty, LoginDays, 0)                                        \
  X(BoolProperty, FillColorGuide, false)

// The ranges stored levels and tuning values must lie in; a loaded value outside is replaced by
// its default (the debug commands refuse values outside them, too).
struct SavedBounds {
  static constexpr int MaxLevel = 1000000;
  static constexpr float MaxDrawSpeed = 1000.0f;  // and more than 0
  static constexpr int MinPenDrawRange = 1, MaxPenDrawRange = 1000;
  static constexpr int MinLerpCount = 1, MaxLerpCount = 100;
};

// Appends `level` to the list under `key` unless it is there, in one replace-and-notify write (a
// remove-then-add would save the state once without the list).
void AddLevelTo(LevelListDictionary& dictionary, int key, int level);

class UserManager final : public fw::Singleton<UserManager>, public fw::ISingletonAwake {
 public:
  static constexpr const char* FillColorStoreDataKey = "FillColorStoreData";

  UserManager() = default;

  // Loads every saved holder without notifying anyone and attaches its writer.
  void Awake() override;
  // Loads the colour-fill stores, then runs the launch steps (OnGameStart).
  void GameStart();

#define GAME_USER_ACCESSOR(Type, Name, ...) \
  Type& Name() { return *Name##_; }       \
  const Type& Name() const { return *Name##_; }
  GAME_USER_PROPERTIES(GAME_USER_ACCESSOR)
#undef GAME_USER_ACCESSOR

  // Set by GameStart; nullptr before.
  game::FillColorStoreData* FillColorStoreData() const { return fillColorStoreData_.get(); }
  // Unlocks a colour-fill picture: its progress record is saved before the unlock, so no kill
  // leaves an unlocked picture without one. The record (nullptr before GameStart).
  std::shared_ptr<FillColorOneLevelStoreData> UnlockFillColorPicture(int level);
  // Keys whose saved value could not be read or was out of range at load (a copy of it is kept).
  const std::set<std::string>& ReplacedAtLoad() const { return replaced_; }

  // Not saved: network checks left for the line level.
  int NoHasNetWorkCount = 6;
  const std::shared_ptr<fw::Preferences>& Preferences() const { return preferences_; }

 private:
  void OnGameStart();
  void OnConfigLoaded();
  void UnlockFillColor(int level);
  void CheckLoadedValues();
  void RepairUnlockedWithoutRecord();
  // Keeps a copy of the stored value of `key` and records it as replaced; the copy's key.
  std::string Replaced(const char* key);
  template <typename T>
  void Bound(fw::ObservableProperty<T>& holder, const char* key, bool inRange, const char* range, T fallback);
  void Bound(IntList& list, const char* key);

  template <typename Holder>
  void Bind(Holder& holder, const char* key);

#define GAME_USER_MEMBER(Type, Name, ...) std::shared_ptr<Type> Name##_ = std::make_shared<Type>(__VA_ARGS__);
  GAME_USER_PROPERTIES(GAME_USER_MEMBER)
#undef GAME_USER_MEMBER

  std::shared_ptr<fw::Preferences> preferences_;
  std::shared_ptr<game::FillColorStoreData> fillColorStoreData_;
  std::set<std::string> replaced_;
  fw::UnRegister unlockListener_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// The player's state where it must be loaded (windows, levels, commands): a clear error instead
// of a null dereference when it is not. UserManager::Instance() is the form that may be absent.
UserManager& User();

}  // namespace game
