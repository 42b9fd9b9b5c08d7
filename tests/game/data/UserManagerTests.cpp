/*
 * Checks what the player's state writes to the preferences and what the next run reads back. The
 * usual path is to store values or change properties, call Restart, and add game::UserManager
 * again; the load under test happens when that singleton is added, so stored values must be in
 * place before it. Tests of launch behaviour also run GameStart, directly or through StartGame,
 * and wait for the tables, since step counts come from them. The Change and Snapshot overloads let
 * one macro list treat properties, lists and dictionaries alike.
 */
#include "game/data/UserManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

#include "game/data/FillColorData.h"
#include "tests/game/data/GameDataFixture.h"

namespace {

using game_test::GameDataTest;

// A change of every kind of holder, applied the same way in both runs.
void Change(game::IntProperty& p) { p.SetValue(p.Value() + 5); }
// 1.5 is exact in binary, so both runs get the same sum and a plain == can compare them: 70
// becomes 71.5.
void Change(game::FloatProperty& p) { p.SetValue(p.Value() + 1.5f); }
void Change(game::BoolProperty& p) { p.SetValue(!p.Value()); }
void Change(game::StringProperty& p) { p.SetValue(p.Value() + "B"); }
// A fixed date, not the current time, because the two sides are changed at different moments and
// must still be equal.
void Change(game::DateProperty& p) { p.SetValue(fw::DateTime::FromCivil(2026, 3, 4, 5, 6, 7)); }
// Appends out of numeric order, so a reload that sorted the list would be noticed: {1} ends as {1,
// 42, 7}.
void Change(game::IntList& l) {
  l.Add(42);
  l.Add(7);
}
void Change(game::HeadDictionary& d) {
  d.Add(3, {2, 1});
  d.Add(0, {1, 3});
}
void Change(game::LevelListDictionary& d) {
  d.Add(1, {2, 5});
  // An entry with an empty list must come back as present and empty, not be dropped.
  d.Add(4, {});
}

// The plain auto return type drops any reference, so the result is a copy that later changes of
// the property do not touch.
template <typename T>
auto Snapshot(const fw::ObservableProperty<T>& p) {
  return p.Value();
}
template <typename T>
auto Snapshot(const fw::ObservableList<T>& l) {
  return l.Items();
}
// Copying into an ordered map makes == independent of the order in which the dictionary walks its
// entries.
template <typename K, typename V, typename H>
auto Snapshot(const fw::ObservableDictionary<K, V, H>& d) {
  return std::map<K, V>(d.Items().begin(), d.Items().end());
}

bool Has(const std::string& key) { return fw::Preferences::GetGlobalPreferences()->ContainsKey(key); }

// Plain TEST, not the fixture, since this needs a state in which no UserManager was added; the
// assertion on Instance() ends the test early if one is left over.
TEST(PlayerState, ReachedBeforeItIsLoadedIsANamedErrorNotACrash) {
  ASSERT_EQ(game::UserManager::Instance(), nullptr);
  try {
    (void)game::User();
    FAIL() << "no error without a player";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the player's state is not loaded");
  }
}

// Group A's tuning differs from the defaults, so the launch stores it: a draw speed of 39 where
// the default is 70. Properties still at their defaults get no key, so a missing key means the
// default.
TEST_F(GameDataTest, AFreshInstallSavesOnlyWhatChangesAndAnEqualValueWritesNothing) {
  auto& user = StartGame("A");
  ASSERT_TRUE(WaitForTables());
  for (const char* key : {"ABTest", "LoginGameCount", "CurrentDrawSpeed", "CurrentLerpCount"}) {
    EXPECT_TRUE(Has(key)) << key;
  }
  for (const char* key : {"GameLevel", "SoundSet", "BrushIds", "CurrentPenDrawRange", "FillColorStoreData"}) {
    EXPECT_FALSE(Has(key)) << key;
  }
  EXPECT_EQ(Stored("CurrentDrawSpeed"), "39");
  int calls = 0;
  auto token = user.GameLevel().AddListenerWithoutCall([&](const int&) { ++calls; });
  // GameLevel is already 0, so neither the listener nor the storage may react to this.
  user.GameLevel().SetValue(0);
  EXPECT_FALSE(Has("GameLevel"));
  EXPECT_EQ(calls, 0);

  token.Invoke();

  // Group B's tuning equals the defaults, so nothing is written for it.
  Restart();
  // Stored values survive Restart, so group A's keys would still be found below. The storage is
  // wiped and Preferences reset before the second launch, to make it a fresh install again.
  host::PlayerPrefs::DeleteAll();
  fw::Preferences::ResetForTests();
  StartGame("B");
  EXPECT_TRUE(Has("ABTest"));
  EXPECT_FALSE(Has("CurrentDrawSpeed"));
  EXPECT_FALSE(Has("CurrentLerpCount"));
}

TEST_F(GameDataTest, AFullSaveWrittenByOneRunIsReadBackWholeByTheNext) {
  {
    // Added directly rather than through StartGame, so that the changes land before GameStart and
    // the launch steps work on changed values.
    auto& user = fw::Game::AddSingleton<game::UserManager>();
// Expands to one Change call per property of the list, with overload resolution picking the
// version for the holder. A property added to the list is covered without an edit here, provided a
// Change and a Snapshot accept its type.
#define CHANGE(Type, Name, ...) Change(user.Name());
    GAME_USER_PROPERTIES(CHANGE)
#undef CHANGE
    auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
    config.LoadAsync();
    user.GameStart();
    ASSERT_TRUE(WaitForTables());
    // A colour goes to the step the record stands on, so SetCurStepColor comes before NextStep:
    // the first colour belongs to step 0, the second to step 1, and CurrentStep ends at 1.
    auto record = user.FillColorStoreData()->AddLevelStoreData(1);
    record->SetCurStepColor({10, 20, 30, 255});
    record->NextStep();
    record->SetCurStepColor({40, 50, 60, 255});
    user.FillColorStoreData()->AddLevelStoreData(3);
  }
  Restart();
  auto& user = fw::Game::AddSingleton<game::UserManager>();
  // Applying the same changes to a second object gives the expected values without writing them
  // out. It is not added as a singleton, so user stays the registered one.
  auto expected = std::make_shared<game::UserManager>();  // never awake: the defaults
#define CHANGE(Type, Name, ...) Change(expected->Name());
  GAME_USER_PROPERTIES(CHANGE)
#undef CHANGE
  // What the first run's launch steps set over the changes.
  expected->LoginGameCount().SetValue(expected->LoginGameCount().Value() + 1);
  // Change left 71.5 and 12 here; the launch put the tuning back to 70 and 7.
  expected->CurrentDrawSpeed().SetValue(70);
  expected->CurrentLerpCount().SetValue(7);
// Compared before this run's GameStart, which would raise LoginGameCount once more. #Name puts the
// property's name in the failure text, since one macro line stands for the whole list.
#define COMPARE(Type, Name, ...) EXPECT_TRUE(Snapshot(user.Name()) == Snapshot(expected->Name())) << #Name;
  GAME_USER_PROPERTIES(COMPARE)
#undef COMPARE
  EXPECT_EQ(user.BrushIds().Items(), (std::vector<int>{1, 42, 7}));  // the stored list replaces the default whole

  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  config.LoadAsync();
  user.GameStart();
  ASSERT_NE(user.FillColorStoreData(), nullptr);
  // The pictures unlocked by the changes got their records when the first run's tables came in.
  EXPECT_EQ(user.FillColorStoreData()->StoreLevels, (std::vector<int>{42, 7, 1, 3}));
  auto record = user.FillColorStoreData()->GetLevelStoreData(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->MaxStep, 0);  // known once the tables are in
  ASSERT_TRUE(WaitForTables());
  EXPECT_EQ(record->MaxStep, 5);
  EXPECT_EQ(record->CurrentStep, 1);
  EXPECT_EQ(record->GetStepColor(0), (host::Color32{10, 20, 30, 255}));
  EXPECT_EQ(record->GetStepColor(1), (host::Color32{40, 50, 60, 255}));
  EXPECT_FLOAT_EQ(record->Progress(), 0.2f);
  EXPECT_EQ(user.FillColorStoreData()->GetLevelStoreData(3)->CurrentStep, 0);
  // Level 2 was never added: the lookup answers null and does not create a record.
  EXPECT_EQ(user.FillColorStoreData()->GetLevelStoreData(2), nullptr);
}

TEST_F(GameDataTest, UnreadableOrUnsafeSavedValuesKeepTheirDefaultsAndAreOverwrittenByTheNextChange) {
  auto store = fw::Preferences::GetGlobalPreferences();
  store->SetString("GameLevel", "twelve");
  store->SetString("BrushIds", "[1, 4");
  // NaN compares false with both ends of a range, so a check for below the minimum or above the
  // maximum would let it through.
  store->SetFloat("CurrentPenDrawRange", std::nanf(""));
  store->SetFloat("CurrentDrawSpeed", -3.0f);
  store->SetInt("CurrentLerpCount", 0);
  // A readable value among the damaged ones, which must not be reset along with them.
  store->SetInt("LoginDays", 4);
  Restart();
  auto& user = fw::Game::AddSingleton<game::UserManager>();
  EXPECT_EQ(user.GameLevel().Value(), 0);
  EXPECT_EQ(user.BrushIds().Items(), std::vector<int>{1});
  EXPECT_EQ(user.CurrentPenDrawRange().Value(), 70.0f);
  EXPECT_EQ(user.CurrentDrawSpeed().Value(), 70.0f);
  EXPECT_EQ(user.CurrentLerpCount().Value(), 7);
  EXPECT_EQ(user.LoginDays().Value(), 4);
  // The log quotes the key of a value that cannot be parsed; numbers that parse but are refused
  // are looked up without quotes.
  for (const char* key : {"\"GameLevel\"", "\"BrushIds\"", "CurrentPenDrawRange", "CurrentDrawSpeed", "CurrentLerpCount"}) {
    EXPECT_TRUE(log.Contains(fw::LogLevel::Error, key)) << key;
  }
  user.GameLevel().SetValue(3);
  // Adds to the default {1} that took the place of the broken text. The whole list is stored, so
  // the next run reads {1, 2}.
  user.BrushIds().Add(2);
  EXPECT_EQ(Stored("GameLevel"), "3");
  Restart();
  auto& again = fw::Game::AddSingleton<game::UserManager>();
  EXPECT_EQ(again.GameLevel().Value(), 3);
  EXPECT_EQ(again.BrushIds().Items(), (std::vector<int>{1, 2}));
}

// Each stored value outside its range gives way to its default, with a log line naming key and
// value and the stored value kept; values on the edges of their ranges stay.
TEST_F(GameDataTest, StoredLevelsAndTuningOutsideTheirRangesFallBackWithTheValueKept) {
  auto store = fw::Preferences::GetGlobalPreferences();
  store->SetInt("GameLevel", -5);
  store->SetInt("CurrentGameLevel", 2147483647);
  store->SetInt("CurrentClearanceCount", -2);
  store->SetFloat("CurrentPenDrawRange", 1e9f);
  // Half a unit above the highest accepted speed, 1000; the 101 below is likewise one above the
  // highest accepted count, 100.
  store->SetFloat("CurrentDrawSpeed", 1000.5f);
  store->SetInt("CurrentLerpCount", 101);
  // Lists are filtered by element, so 3 stays while -1 and 2000000 go; a single number falls back
  // to its default.
  store->SetObject<std::vector<int>>("ClearanceLevels", {3, -1, 2000000});
  store->SetObject<std::vector<int>>("UnlockFillColorId", {0, -7});
  // Read before Restart, while the original text is still under its key. Comparing the kept copy
  // with it leaves the float's text format to the store.
  const std::string penText = Stored("CurrentPenDrawRange");
  Restart();
  auto& user = fw::Game::AddSingleton<game::UserManager>();
  EXPECT_EQ(user.GameLevel().Value(), 0);
  EXPECT_EQ(user.CurrentGameLevel().Value(), 0);
  EXPECT_EQ(user.CurrentClearanceCount().Value(), 0);
  EXPECT_EQ(user.CurrentPenDrawRange().Value(), 70.0f);
  EXPECT_EQ(user.CurrentDrawSpeed().Value(), 70.0f);
  EXPECT_EQ(user.CurrentLerpCount().Value(), 7);
  EXPECT_EQ(user.ClearanceLevels().Items(), std::vector<int>{3});
  EXPECT_EQ(user.UnlockFillColorId().Items(), std::vector<int>{0});
  for (const char* line : {"GameLevel -5 is out of range", "CurrentGameLevel 2147483647 is out of range",
                           "CurrentClearanceCount -2", "CurrentPenDrawRange 1000000000", "CurrentDrawSpeed 1000.5",
                           "CurrentLerpCount 101", "ClearanceLevels holds -1, 2000000", "UnlockFillColorId holds -7"}) {
    EXPECT_TRUE(log.Contains(fw::LogLevel::Error, line)) << line << " in " << testing::PrintToString(log.Of(fw::LogLevel::Error));
  }
  // The copy lies under the property's key plus a suffix and holds the original text, in the
  // list's case with the rejected elements still in it.
  EXPECT_EQ(Stored("GameLevel.unreadable-1"), "-5");
  EXPECT_EQ(Stored("CurrentPenDrawRange.unreadable-1"), penText);
  EXPECT_EQ(Stored("ClearanceLevels.unreadable-1"), "[3,-1,2000000]");

  store = fw::Preferences::GetGlobalPreferences();
  store->SetInt("GameLevel", game::SavedBounds::MaxLevel);
  // So -1 is accepted for CurrentGameLevel, while a negative GameLevel such as the -5 above is
  // refused.
  store->SetInt("CurrentGameLevel", -1);  // left by a kill inside a replay's two writes
  store->SetFloat("CurrentPenDrawRange", 1.0f);
  store->SetFloat("CurrentDrawSpeed", 1000.0f);
  store->SetInt("CurrentLerpCount", 100);
  store->SetInt("CurrentClearanceCount", 0);
  store->SetObject<std::vector<int>>("ClearanceLevels", {0, game::SavedBounds::MaxLevel});
  store->SetObject<std::vector<int>>("UnlockFillColorId", {0});
  Restart();
  auto& edges = fw::Game::AddSingleton<game::UserManager>();
  EXPECT_EQ(edges.GameLevel().Value(), game::SavedBounds::MaxLevel);
  EXPECT_EQ(edges.CurrentPenDrawRange().Value(), 1.0f);
  EXPECT_EQ(edges.CurrentDrawSpeed().Value(), 1000.0f);
  EXPECT_EQ(edges.CurrentLerpCount().Value(), 100);
  // Also covers the values without an assertion of their own, among them CurrentGameLevel at -1
  // and the two lists: an empty result means the load replaced none of them.
  EXPECT_TRUE(edges.ReplacedAtLoad().empty()) << testing::PrintToString(edges.ReplacedAtLoad());
}

// A reached level that cannot be read is taken from the level in play, so the start does not
// write 0 over a readable 12; what could not be read is kept, and the reason is named.
TEST_F(GameDataTest, AnUnreadableValueNeverCausesAReadableOneToBeOverwritten) {
  auto store = fw::Preferences::GetGlobalPreferences();
  store->SetString("GameLevel", "twelve");
  store->SetInt("CurrentGameLevel", 12);
  store->SetString("BrushIds", "[1, 4");
  store->SetString("FillColorRoyalTypeProgress", "{\"2\": [2,");
  Restart();
  // A full start, not just a load, because the launch steps are where a wrong 0 would be written
  // over the 12.
  auto& user = StartGame();
  ASSERT_TRUE(WaitForTables());
  EXPECT_EQ(user.GameLevel().Value(), 12);
  EXPECT_EQ(user.CurrentGameLevel().Value(), 12);
  EXPECT_EQ(Stored("CurrentGameLevel"), "12");
  EXPECT_EQ(Stored("GameLevel.unreadable-1"), "twelve");
  EXPECT_EQ(Stored("FillColorRoyalTypeProgress.unreadable-1"), "{\"2\": [2,");
  for (const char* key : {"\"BrushIds\" cannot be read (", "\"FillColorRoyalTypeProgress\" cannot be read ("}) {
    // Starts false so that a key the log never mentions fails the check after the loop.
    bool reasoned = false;
    for (const auto& line : log.Of(fw::LogLevel::Error)) {
      // The key text ends with the opening bracket, so the reason starts at this position plus the
      // key's length; 11 is the length of the text it is compared with.
      const auto at = line.find(key);
      if (at == std::string::npos) continue;
      // Not the wrapper's empty text: the reader's own reason.
      reasoned = line.compare(at + std::string(key).size(), 11, "JSON line 1") == 0;
      EXPECT_TRUE(reasoned) << line;
    }
    EXPECT_TRUE(reasoned) << key;
  }
  // The same damage at the next start adds no second copy.
  Restart();
  // The damage is put back before another load. Its text equals the copy already under
  // .unreadable-1, so no .unreadable-2 may appear.
  fw::Preferences::GetGlobalPreferences()->SetString("GameLevel", "twelve");
  Restart();
  fw::Game::AddSingleton<game::UserManager>();
  EXPECT_EQ(Stored("GameLevel.unreadable-2"), "<absent>");
}

// The progress record of a picture is in the store before the picture is saved as unlocked; a
// save from before that rule (unlocked, no record) is repaired at load, keeping a record the
// store still holds.
TEST_F(GameDataTest, AnUnlockedColourFillPictureAlwaysHasItsProgressRecord) {
  auto& user = StartGame();
  ASSERT_TRUE(WaitForTables());
  // Gets one entry per change of the unlock list, telling whether the newest picture's record was
  // stored by then. A check made afterwards could not show the order, as both keys exist at that
  // point.
  std::vector<bool> recordFirst;
  auto token = user.UnlockFillColorId().AddListenerWithoutCall([&](const std::vector<int>& ids) {
    recordFirst.push_back(Has(game::FillColorStoreData::LevelKey(ids.back())));
  });
  user.GameLevel().SetValue(1);
  user.UnlockFillColorPicture(1);
  EXPECT_EQ(recordFirst, (std::vector<bool>{true, true}));
  // Moves the record to step 1, which later tells the kept record from a fresh one at step 0.
  user.FillColorStoreData()->GetLevelStoreData(1)->NextStep();
  token.Invoke();

  // As a kill between the writes of an older build left it: unlocked, not listed.
  auto store = fw::Preferences::GetGlobalPreferences();
  // Three cases: 0 is unlocked and listed, 1 is unlocked with a stored record the list leaves out,
  // 2 is unlocked with neither.
  store->SetObject<std::vector<int>>("UnlockFillColorId", {0, 1, 2});
  game::FillColorStoreData listed;
  listed.StoreLevels = {0};
  store->SetObject("FillColorStoreData", listed);
  Restart();
  auto& again = StartGame();
  ASSERT_TRUE(WaitForTables());
  for (int level : {0, 1, 2}) {
    ASSERT_NE(again.FillColorStoreData()->GetLevelStoreData(level), nullptr) << level;
    EXPECT_TRUE(Has(game::FillColorStoreData::LevelKey(level))) << level;
  }
  EXPECT_EQ(again.FillColorStoreData()->GetLevelStoreData(1)->CurrentStep, 1);  // its stored record, not a new one
  EXPECT_TRUE(log.Contains(fw::LogLevel::Warning, "colour-fill picture 2 is unlocked without a progress record"));
  Restart();
  auto& third = StartGame();
  ASSERT_TRUE(WaitForTables());
  EXPECT_EQ(third.FillColorStoreData()->StoreLevels, (std::vector<int>{0, 1, 2}));
}

TEST_F(GameDataTest, ColourFillPicturesUnlockFromTheFirstLevelChangeAfterLaunchAndCollectCardsOnce) {
  auto& user = StartGame();
  ASSERT_TRUE(WaitForTables());
  // Nothing unlocks at launch: the listener is added without a call.
  EXPECT_EQ(user.UnlockFillColorId().Count(), 0);

  // Records the writes themselves, so a repeated one is seen even if it leaves the content the
  // same.
  std::vector<game::LevelListDictionary::Pair> changes;
  auto token = user.FillColorRoyalTypeProgress().AddListener(
      [&](fw::NotifyCollectionChangedAction action, const game::LevelListDictionary::Pair& item,
          const game::LevelListDictionary::Pair&) {
        EXPECT_NE(action, fw::NotifyCollectionChangedAction::Remove);
        changes.push_back(item);
      });
  user.GameLevel().SetValue(1);
  EXPECT_EQ(user.UnlockFillColorId().Items(), std::vector<int>{0});  // the free picture
  ASSERT_NE(user.FillColorStoreData()->GetLevelStoreData(0), nullptr);
  EXPECT_EQ(user.FillColorStoreData()->GetLevelStoreData(0)->MaxStep, 3);
  EXPECT_TRUE(Has("FillColorOneLevelStoreData0"));

  user.GameLevel().SetValue(2);  // UnlockLevel 3 is reached at GameLevel 2; a collection card at 2
  EXPECT_EQ(user.UnlockFillColorId().Items(), (std::vector<int>{0, 1}));
  // GameLevel 5 extends the entry under key 2 to {2, 5}. Going back to 2 is a level change too,
  // but may add neither a duplicate nor a third write.
  user.GameLevel().SetValue(5);
  user.GameLevel().SetValue(2);  // replaying back to 2 earns no second card
  EXPECT_EQ(Snapshot(user.FillColorRoyalTypeProgress()), (std::map<int, std::vector<int>>{{2, {2, 5}}}));
  EXPECT_EQ(Snapshot(user.FillColorRoyalTypeRed()), (std::map<int, std::vector<int>>{{2, {2, 5}}}));
  ASSERT_EQ(changes.size(), 2u);  // one write per card
  EXPECT_EQ(changes[1].second, (std::vector<int>{2, 5}));
  EXPECT_EQ(user.UnlockFillColorId().Items(), (std::vector<int>{0, 1}));  // collections and ad pictures stay locked
  token.Invoke();
}

TEST_F(GameDataTest, ALevelListedWithoutItsRecordGetsAFreshSavedOneAndTheLaterStepsStillRun) {
  auto store = fw::Preferences::GetGlobalPreferences();
  game::FillColorStoreData listed;
  // Level 2 is listed with no stored record, level 0 with one cut off inside its object; both must
  // end up with a usable record.
  listed.StoreLevels = {2, 0};
  store->SetObject("FillColorStoreData", listed);
  store->SetString("FillColorOneLevelStoreData0", "{\"CurrentStep\": ");
  Restart();
  auto& user = StartGame();
  ASSERT_TRUE(WaitForTables());
  ASSERT_EQ(user.FillColorStoreData()->Datas().size(), 2u);
  EXPECT_TRUE(Has("FillColorOneLevelStoreData2"));
  EXPECT_TRUE(log.Contains(fw::LogLevel::Warning, "level 2 is listed but has no record"));
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "\"FillColorOneLevelStoreData0\" cannot be read"));
  // The record steps and the player's step after them both ran.
  EXPECT_EQ(user.FillColorStoreData()->GetLevelStoreData(2)->MaxStep, 2);
  // This unlock relies on the listener added at launch, so it would not happen if a bad record had
  // ended the launch early.
  user.GameLevel().SetValue(1);
  EXPECT_TRUE(user.UnlockFillColorId().Contains(0));
}

TEST_F(GameDataTest, AColourFillRecordCountsItsStepsUpToThePicturesStepCount) {
  auto& user = StartGame();
  ASSERT_TRUE(WaitForTables());
  auto record = user.FillColorStoreData()->AddLevelStoreData(1);  // a picture of 5 steps
  // Adding a level twice returns the same record and lists it once, so callers need not look
  // first.
  EXPECT_EQ(user.FillColorStoreData()->AddLevelStoreData(1), record);
  EXPECT_EQ(user.FillColorStoreData()->StoreLevels, std::vector<int>{1});
  // Six calls on five steps: the sixth leaves CurrentStep at 5, so Progress stays at 5 / 5.
  for (int i = 0; i < 6; ++i) record->NextStep();
  EXPECT_EQ(record->CurrentStep, 5);
  EXPECT_TRUE(record->Finish());
  EXPECT_FLOAT_EQ(record->Progress(), 1.0f);
  record->SetCurStepColor({1, 2, 3, 4});
  record->Clear();
  EXPECT_EQ(record->GetStepColor(0), host::Color32());
  EXPECT_FLOAT_EQ(record->Progress(), 0.0f);
  // Clear has stored the record without a separate Save. MaxStep, which comes from the tables, is
  // not part of the saved text.
  EXPECT_EQ(Stored("FillColorOneLevelStoreData1"), "{}");
}

}  // namespace
