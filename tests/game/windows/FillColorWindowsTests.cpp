// The colour-fill, collection and book windows on the real framework: their templates, the
// gallery's card states and unlocks, the collection flow, the book and its show window, and a screenshot of each
// compared with its reference (mean channel difference at most 2, at most 1 % of pixels off by
// more than 24; DRAWGAME_UPDATE_REFERENCES=1 writes them anew).

#include <cstdlib>
#include <set>

#include "game/windows/CollectionWindows.h"
#include "game/windows/FillColorWindows.h"
#include "game/paint/PaintGameFsm.h"
#include "platform/render/Camera.h"
#include "tests/game/windows/ScreenCompare.h"
#include "tests/game/windows/TextContrast.h"
#include "tests/game/windows/TemplatePaths.h"
#include "tests/game/windows/WindowsFixture.h"

namespace windows_test {
namespace {

using namespace game;

// Fixture for the gallery, collection and book tests. It adds a camera to the base set-up and
// gives helpers that put a picture into a chosen state through the same user records the windows
// read, so a test arranges its state first and then opens the window.
class FillWindowsTest : public WindowsTest {
 protected:
  // The card-state test relies on these values: with them the first picture of the Level kind must
  // still be locked.
  void Prepare(UserManager& u) override {
    u.GameLevel().SetValue(6);
    u.CurrentGuideId().SetValue(5);
  }
  void SetUp() override {
    WindowsTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so without this check
    // the camera would be built on a half-made fixture.
    if (HasFatalFailure()) return;
    camNode = host::Node::Create("Camera");
    camNode->transform()->SetPosition({0, 0, -10});
    // The clear colour is fixed because the screenshots are compared with stored references; where
    // a window leaves the screen uncovered, a change here changes the shot.
    camNode->AddComponent<host::Camera>()->backgroundColor = host::Color(0.96f, 0.95f, 0.91f, 1);
  }
  void TearDown() override {
    // The camera node goes first, while everything the base fixture set up still exists.
    camNode.reset();
    WindowsTest::TearDown();
  }
  // The first picture of each unlock kind in the shipped list, or -1.
  int FirstOfKind(FillColorUnlockType type) const {
    // The number of level records bounds the search, and an index without a picture is skipped
    // rather than ending it.
    auto* f = FillColorDataFactory::Instance();
    const int n = static_cast<int>(FillColorLevelDataFactory::Instance()->GetAll().size());
    for (int i = 0; i < n; ++i) {
      if (f->GetByLevel(i) != nullptr && f->GetByLevel(i)->UnlockType == type) return i;
    }
    return -1;
  }
  void Compare(const std::string& name) {
    // A few frames pass before the shot, so changes made just before the call are drawn. The
    // picture is checked against its reference, then the texts under the UI root for readability.
    Steps(3);
    ExpectScreenLikeReference(*render, name);
    ExpectTextsReadable(*render, *uiRoot, name);
  }
  // Unlocks a picture with `done` of `of` steps coloured; a finished one gets a snapshot file.
  void Colour(int level, int done, int of) {
    // Added only when absent, so a test may call this again for the same picture to change its
    // progress: the gallery test gives one picture 3 of 3 and later 2 of 5, and the list keeps a
    // single entry.
    if (!user->UnlockFillColorId().Contains(level)) user->UnlockFillColorId().Add(level);
    auto record = user->FillColorStoreData()->AddLevelStoreData(level);
    // Steps are stored in eight bits, so both counts must lie within 0 to 255; 256 would be stored
    // as 0.
    record->MaxStep = static_cast<std::uint8_t>(of);
    record->CurrentStep = static_cast<std::uint8_t>(done);
    record->Save();
    // 5 of 10 stops here with only the record saved; 8 of 8 goes on to write the snapshot.
    if (done < of) return;
    const auto* picture = FillColorDataFactory::Instance()->GetByLevel(level);
    // The folder is made first so that the PNG has somewhere to go. The picture's own icon serves
    // as the finished painting.
    fs::create_directories(fs::path(picture->SavedFinishPath()).parent_path());
    auto icon = rootRes->LoadAssetSync<host::Sprite>(picture->IconPath);
    // A failure here leaves only this helper; the calling test runs on without the snapshot.
    ASSERT_NE(icon, nullptr) << picture->IconPath;
    host::SavePng(*icon->texture(), picture->SavedFinishPath());
  }
  std::shared_ptr<host::Node> camNode;
};

TEST_F(FillWindowsTest, EveryTemplateHoldsTheNodesItsWindowReaches) {
  // Paths are relative to the root of each prefab, and the names are matched as written, spaces
  // included.
  const std::vector<std::pair<const char*, std::vector<const char*>>> templates = {
      {"Window_FillColor", {"ani/Scroll View", "CloseBtn", "Name"}},
      {"Item_FillColor", {"bg/RawImgIcon", "bg/ImgIcon", "ImgMask", "TxtUnlockLevel", "ImageUnlockRoyal", "TxtUnlockRoyal",
                          "BtnAdUnlock", "BtnRoyal", "BtnOpen", "ImgProgress/ImgProgress", "ImgProgress/TxtProgress", "ImgFinish",
                          "BtnStart", "Qidai"}},
      {"Window_FillColorGame", {"CloseBtn", "BtnFinish", "Audioad", "BtnFinish/FirstPaintGuide2", "StepCount"}},
      {"Window_FillColorReplay", {"ani/SkinBg", "ani/RawImage", "ani/FinishBtn", "ani/ReplayBtn", "Bg", "ani/jiesuan1/WaterDownSpr"}},
      {"Window_FillColorSettlement", {"ani/Bg", "ani/SkinBg", "ani/FinishBtn", "RawImage", "ani/jiesuan1/WaterDownSpr"}},
      {"Window_FillColorRoyal", {"ComsBg", "TitleBg", "CloseBtn", "Title", "ImgProgress/ImgProgress", "ImgProgress/TxtProgress",
                                 "fillColorBg/FillColorIcon", "ani/Scroll View"}},
      {"Window_FillColorRoyalItem", {"ImgIcon", "LevelName", "ImgMask", "TxtUnlockLevel", "BtnAdUnlock", "BtnStart", "NewRed"}},
      {"Window_Collection", {"CloseBtn", "ani/top/set/TxtSetCount", "ani/top/cards/TxtCardCount", "ani/Scroll View"}},
      {"Window_CollectionItem", {"CumsBg", "CollectionIcon", "CumsBottom", "CumsBottom/CollectName", "Red", "Red/RedCount",
                                 "ImgProgressPro", "ImgProgressPro/ImgProgress", "ImgProgressPro/TxtProgress",
                                 "ImgProgressPro/bg/RwdFillColorIcon", "Completed", "BtnShowInfo", "BtnOpen"}},
      {"Window_CollectionOpen", {"FillColorIcon", "ReplayBtn", "CloseBtn", "Ani/1", "Ani/12"}},
      {"Window_Book", {"ani/Scroll View", "CloseBtn"}},
      {"Window_BookItem", {"bg/RawImage", "ItemName", "ReplayBtn"}},
  };
  for (const auto& [name, paths] : templates) {
    auto inst = rootRes->InstantiateSync(std::string("Assets/Res/UI/") + name + ".prefab");
    ASSERT_NE(inst, nullptr) << name;
    for (const char* p : paths) EXPECT_NE(inst->Find(p), nullptr) << name << ": no node " << p;
    // Only templates with a scroll view at this path get the grid check; for the others the
    // pointer is null and the block is skipped. A grid whose first entry has no card prefab could
    // not build its list.
    if (auto* grid = inst->Find("ani/Scroll View") ? inst->Find("ani/Scroll View")->GetComponent<fw::RecycleGridView>() : nullptr) {
      ASSERT_FALSE(grid->mItemPrefabDataList.empty()) << name;
      EXPECT_NE(grid->mItemPrefabDataList[0].mItemPrefab.Get(), nullptr) << name << ": the grid has no card template";
    }
    host::Destroy(inst.get());
  }
  // The largest set fits the open window's numbered slots.
  auto inst = rootRes->InstantiateSync("Assets/Res/UI/Window_CollectionOpen.prefab");
  // Slots are named by number, so finding the one that equals the set's size shows there is room
  // for its last picture: a set of 9 needs "Ani/9".
  for (const auto& [level, set] : GameCollectionManager::Instance()->CollectionData) {
    EXPECT_NE(inst->Find("Ani/" + std::to_string(set->UnlockRoyal.size())), nullptr) << "set " << level;
  }
  host::Destroy(inst.get());
}

// The wheel and a drag reach the list from anywhere over it, the gap between the columns too,
// and a notch moves it about one row.
TEST_F(FillWindowsTest, AWheelNotchScrollsAboutOneRowAnywhereOverTheList) {
  auto* gallery = Open<Window_FillColor, Window_FillColorVM>();
  ASSERT_NE(gallery, nullptr);
  auto* grid = gallery->Components()->ScrollView();
  // The list has two columns: items 0 and 1 share the first row, and item 2 sits under item 0.
  auto* first = grid->GetShownItemByItemIndex(0);
  auto* right = grid->GetShownItemByItemIndex(1);
  auto* below = grid->GetShownItemByItemIndex(2);
  ASSERT_TRUE(first != nullptr && right != nullptr && below != nullptr);
  const host::Vector2 a = ScreenCenter(*first->GameObject()), b = ScreenCenter(*right->GameObject());
  // Screen y grows upwards, so the lower card has the smaller y and the difference is the row
  // height. The bound below also catches a list that has not been laid out, where the centres
  // would coincide.
  const float row = a.y - ScreenCenter(*below->GameObject()).y;
  ASSERT_GT(row, 100.0f);
  // Halfway between the two centres lies the space between the columns, where no card is under the
  // pointer.
  const host::Vector2 gap{(a.x + b.x) * 0.5f, a.y};
  // The pointer is moved and a frame passes before the wheel turns, so the notch is handled with
  // the pointer already over the gap.
  host::Input::FeedPointerMove(gap);
  Step();
  host::Input::FeedScroll({0, -1});
  Steps(2);
  // Scrolling down moves the content up, so a positive value is expected. The same card object is
  // measured before and after, which needs item 0 not to be recycled for another index after one
  // row.
  const float moved = ScreenCenter(*first->GameObject()).y - a.y;
  // The two bounds allow a quarter of a row either way: with rows of 400 px the move must lie
  // between 300 and 500 px.
  EXPECT_GT(moved, row * 0.75f) << "one notch down over the gap moved the list " << moved << " px, a row is " << row;
  EXPECT_LT(moved, row * 1.25f) << "one notch down over the gap moved the list " << moved << " px, a row is " << row;
  host::Input::FeedScroll({0, 1});
  Steps(2);
  EXPECT_NEAR(ScreenCenter(*first->GameObject()).y, a.y, 2.0f) << "a notch up brings the row back";
  // A drag that starts in the gap moves the list with the pointer.
  host::Input::FeedPointerButton(0, true, gap);
  Step();
  // The pointer climbs 12 px per frame, 120 px in all, so the list sees a continuous drag and not
  // a single jump.
  for (int i = 1; i <= 10; ++i) {
    host::Input::FeedPointerMove({gap.x, gap.y + 12.0f * i});
    Step();
  }
  host::Input::FeedPointerButton(0, false, {gap.x, gap.y + 120.0f});
  Steps(2);
  // Half of the pointer's 120 px is enough, since the check is about whether the gap takes the
  // drag, not about exact tracking.
  EXPECT_GT(ScreenCenter(*first->GameObject()).y - a.y, 60.0f) << "a drag in the gap did not move the list";
}

// Follows one advert picture through its unlock, replay, settlement and painting windows. Each
// part builds on the record the one before left behind, so the order of the blocks matters.
TEST_F(FillWindowsTest, GalleryUnlocksByAdvertOnceAndTheOtherWindowsOpen) {
  const int ad = FirstOfKind(FillColorUnlockType::Ad);
  ASSERT_GE(ad, 0) << "no advert picture shipped";
  // One picture in progress and one finished give the gallery exactly one snapshot to load, which
  // the texture count below relies on.
  Colour(0, 5, 10);
  Colour(1, 8, 8);
  auto* gallery = Open<Window_FillColor, Window_FillColorVM>();
  ASSERT_NE(gallery, nullptr);
  Steps(10);
  EXPECT_EQ(gallery->ViewModel()->path2Tex.Count(), 1u) << "the finished card's snapshot is loaded and kept";
  // One view model per level record is what allows a card to be picked by its level index further
  // down.
  ASSERT_EQ(gallery->ViewModel()->itemVMs.Count(), static_cast<int>(FillColorLevelDataFactory::Instance()->GetAll().size()));
  Compare("Window_FillColor");
  auto card = gallery->ViewModel()->itemVMs[ad];
  EXPECT_FALSE(card->Unlocked);
  int rewards = 0;
  // The callback runs for each advert, also on a card that is already unlocked, which is why two
  // rewards are expected while the picture is added once.
  card->AdUnlock([&] { ++rewards; });
  Steps(5);
  card->AdUnlock([&] { ++rewards; });
  Steps(5);
  EXPECT_EQ(rewards, 2);
  EXPECT_TRUE(card->Unlocked);
  int seen = 0;
  // The entries are counted because Contains would give the same answer for one entry and for two.
  for (int v : user->UnlockFillColorId().Items()) seen += v == ad ? 1 : 0;
  EXPECT_EQ(seen, 1) << "a second advert for the same card adds the picture once";
  // The unlock must also leave the card with a progress record; the replay check below reads the
  // step through it.
  ASSERT_NE(card->StoreData, nullptr);

  // A finished picture's replay window, bound even though its frame is the default skin's.
  Colour(ad, 3, 3);
  auto* replay = Open<Window_FillColorReplay, Window_FillColorReplayVM>(ad);
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(replay->ButtonsBound());
  EXPECT_FALSE(replay->Components()->SkinBg()->node()->activeSelf());
  Compare("Window_FillColorReplay");
  replay->Replay();
  Steps(30);
  // Read through the card's own reference, so the replay must have reset the very record the
  // gallery holds and not a copy.
  EXPECT_EQ(card->StoreData->CurrentStep, 0) << "a replay starts from the first step";
  // The windows are closed, with some frames to finish, so that none of them shows in the next
  // screenshot.
  mainUi->CloseAll();
  Steps(20);

  auto* settle = Open<Window_FillColorSettlement, Window_FillColorSettlementVM>(ad);
  ASSERT_NE(settle, nullptr);
  EXPECT_TRUE(settle->ButtonBound());
  EXPECT_NE(settle->Components()->Bg()->sprite(), nullptr) << "a background of the set is shown";
  // The background is drawn at random from five; the shot uses the first.
  settle->Components()->Bg()->SetSprite(rootRes->LoadAssetSync<host::Sprite>(std::string(Window_FillColorSettlement::_bgPath) + "1.jpg"));
  // With five equally likely backgrounds, the chance that 200 draws miss one is about 5 × 0.8^200,
  // or 2 in 10^19, so the test does not fail by luck. Comparing whole sets also catches a number
  // outside 1 to 5.
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(scene->AddChild<Window_FillColorSettlementVM>(ad)->BgId);
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5}));
  Compare("Window_FillColorSettlement");
  mainUi->CloseAll();
  Steps(20);

  // The same picture goes back to an unfinished state; as 2 is less than 5, no new snapshot is
  // written.
  Colour(ad, 2, 5);
  auto* game = Open<Window_FillColorGame, Window_FillColorGameVM>(ad);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->Components()->StepCount(), nullptr);
  // The label names the step being worked on, one more than the steps done: 2 done of 5 reads 3.
  EXPECT_EQ(game->Components()->StepCount()->text(), "Step 3 / 5") << "two of five steps coloured";
  EXPECT_FALSE(game->Components()->BtnFinish()->node()->activeSelf());
  game->ShowFinishBtn();
  EXPECT_TRUE(game->Components()->BtnFinish()->node()->activeSelf());
  // Showing the button animates it. The tweens are stopped and the full scale is set by hand, so
  // the shot does not depend on how far the animation had come.
  host::Tweens::KillAll(false);
  game->Components()->BtnFinish()->node()->transform()->SetLocalScale({1, 1, 1});
  Compare("Window_FillColorGame");
  user->FillColorStoreData()->GetLevelStoreData(ad)->CurrentStep = 3;  // as the confirmation does
  // The press makes the window read the record again, so the step has to be raised before it: 3
  // done gives "Step 4 / 5".
  Press(game->Components()->BtnFinish());
  EXPECT_EQ(game->Components()->StepCount()->text(), "Step 4 / 5") << "the count follows a confirmed step";
}

// A collection cell's advert adds its picture to the set's progress in one write: the state is
// never saved without that set's progress.
TEST_F(FillWindowsTest, ACollectionCellsAdUnlockNeverSavesTheSetWithoutItsProgress) {
  const int set = FirstOfKind(FillColorUnlockType::Royal);
  ASSERT_GE(set, 0) << "no collection shipped";
  // The cell's own data holds only the picture and two flags; the set it belongs to comes from
  // this shared context, so it must be set before the cell is made.
  context->FillColorDrawFromPathData.UnlockFillColorId = set;
  user->FillColorRoyalTypeProgress().Add(set, {2});
  std::vector<bool> savedWithSet;
  // Reads the stored preferences at the moment the collection reports a change, not at the end, so
  // a state that was saved without the set for a short time is caught too.
  auto token = user->FillColorRoyalTypeProgress().AddListener(
      [&](fw::NotifyCollectionChangedAction, const LevelListDictionary::Pair&, const LevelListDictionary::Pair&) {
        savedWithSet.push_back(fw::Preferences::GetGlobalPreferences()
                                   ->GetObject<LevelListDictionary::Map>("FillColorRoyalTypeProgress")
                                   .count(set) == 1);
      });
  auto cell = scene->AddChild<Window_FillColorRoyalItemVM>(FillColorRoyalItemData{4, false, false});
  cell->AdUnlock();
  Steps(5);
  // Invoking the token drops the listener, which writes to a local vector of this test.
  token.Invoke();
  // Exactly one notice is expected, with the set already stored. Removing the entry and adding it
  // again would give two notices, the first of them false.
  EXPECT_EQ(savedWithSet, std::vector<bool>{true});
  std::vector<int> cards;
  ASSERT_TRUE(user->FillColorRoyalTypeProgress().TryGetValue(set, cards));
  // The new picture is appended and the earlier one kept: {2} becomes {2, 4}.
  EXPECT_EQ(cards, (std::vector<int>{2, 4}));
}

TEST_F(FillWindowsTest, TheReplayBindsItsButtonsWhenTheSkinFrameCannotBeHad) {
  Colour(0, 4, 4);
  user->CurrentArtboardSkinId().SetValue(99);  // no such skin: its frame cannot load
  auto* replay = Open<Window_FillColorReplay, Window_FillColorReplayVM>(0);
  ASSERT_NE(replay, nullptr);
  // The bindings must not wait on the frame's load, or a skin that fails to load would leave the
  // player in a window whose buttons do nothing.
  EXPECT_TRUE(replay->ButtonsBound());
  EXPECT_NE(replay->Components()->SnapShot()->texture(), nullptr) << "the finished picture is read from its file";
  replay->Done();
  Steps(20);
  EXPECT_EQ(mainUi->Get<Window_FillColorReplay>(), nullptr);
  EXPECT_TRUE(Tracked("ColorbigDone"));
}

TEST_F(FillWindowsTest, EachCardShowsWhatThePlayerMayDoAndAClaimUnlocksItsPicture) {
  auto* f = FillColorDataFactory::Instance();
  // Finds the nth picture of a kind, counting from 0, and stops at the first index without a
  // picture. The count rises only on a match, because && skips the increment otherwise: with
  // matches at 3 and 7, nth 1 passes over 3 and returns 7.
  auto levelOf = [&](FillColorUnlockType type, int nth) {
    for (int i = 0, seen = 0; f->GetByLevel(i) != nullptr; ++i) {
      if (f->GetByLevel(i)->UnlockType == type && seen++ == nth) return i;
    }
    return -1;
  };
  const int royalDone = levelOf(FillColorUnlockType::Royal, 0), royalOpen = levelOf(FillColorUnlockType::Royal, 1);
  const int byLevel = levelOf(FillColorUnlockType::Level, 0), byAd = levelOf(FillColorUnlockType::Ad, 0);
  ASSERT_TRUE(royalDone >= 0 && royalOpen >= 0 && byLevel >= 0 && byAd >= 0);
  Colour(0, 5, 10);
  Colour(1, 8, 8);
  // Progress that holds the set's full list makes its card claimable. The second set gets no
  // progress, so its card stays locked.
  user->FillColorRoyalTypeProgress().Add(royalDone, f->GetByLevel(royalDone)->UnlockRoyal);
  auto* gallery = Open<Window_FillColor, Window_FillColorVM>();
  ASSERT_NE(gallery, nullptr);
  Steps(10);
  // Each part of a card has its own bit, so a whole card state is one number: Veil, Claim and
  // RoyalMark give 1 + 64 + 256 = 321.
  enum Shown { Veil = 1, Progress = 2, Finish = 4, Start = 8, Ad = 16, Royal = 32, Claim = 64, LevelText = 128, RoyalMark = 256 };
  auto shown = [&](int level) {
    auto* card = dynamic_cast<Item_FillColor*>(gallery->Components()->ScrollView()->GetShownItemByItemIndex(level));
    // The grid hands out only cards it currently shows. For another index the result is -1, which
    // equals no expected state, so the case fails with its message instead of reading a null card.
    if (card == nullptr) return -1;
    auto* c = card->Components();
    // The set mark counts only when both its image and its text are active.
    return (Active(c->ImgMask()) ? Veil : 0) | (Active(c->ProgressGroup()) ? Progress : 0) | (Active(c->ImgFinish()) ? Finish : 0) |
           (Active(c->BtnStart()) ? Start : 0) | (Active(c->BtnAdUnlock()) ? Ad : 0) | (Active(c->BtnRoyal()) ? Royal : 0) |
           (Active(c->BtnOpen()) ? Claim : 0) | (Active(c->TxtUnlockLevel()) ? LevelText : 0) |
           (Active(c->ImageUnlockRoyal()) && Active(c->TxtUnlockRoyal()) ? RoyalMark : 0);
  };
  const struct {
    const char* state;
    int level, expected;
  } cases[] = {
      {"in progress", 0, Progress | Start},
      {"finished", 1, Finish | Start},
      {"locked by level", byLevel, Veil | LevelText},
      {"locked, advert", byAd, Veil | Ad},
      {"locked in a set", royalOpen, Veil | Royal | RoyalMark},
      {"claimable", royalDone, Veil | Claim | RoyalMark},
  };
  // The comparison is exact, so a part that should be hidden fails the case just as a missing one
  // does.
  for (const auto& c : cases) EXPECT_EQ(shown(c.level), c.expected) << c.state << " (level " << c.level << ")";
  auto* card = dynamic_cast<Item_FillColor*>(gallery->Components()->ScrollView()->GetShownItemByItemIndex(0));
  // 5 of 10 steps, as coloured at the start.
  EXPECT_EQ(card->Components()->TxtProgress()->text(), "50 %");

  // The claim unlocks the picture once, opens the set and turns the card to a fresh start.
  gallery->ViewModel()->itemVMs[royalDone]->Claim();
  // The second call stands for a repeated tap; it must not add the picture again, which the count
  // below checks.
  gallery->ViewModel()->itemVMs[royalDone]->Claim();
  ASSERT_TRUE(StepsUntil([&] { return mainUi->Get<Window_CollectionOpen>() != nullptr; }));
  Steps(10);
  int seen = 0;
  for (int v : user->UnlockFillColorId().Items()) seen += v == royalDone ? 1 : 0;
  EXPECT_EQ(seen, 1);
  // The veil, the claim button and the set mark are gone, and the card that stays in the grid has
  // been refreshed without reopening the gallery.
  EXPECT_EQ(shown(royalDone), Progress | Start);
}

TEST_F(FillWindowsTest, ACollectionSetFilledByItsPicturesIsClaimedAndOpened) {
  auto* sets = GameCollectionManager::Instance();
  ASSERT_FALSE(sets->CollectionData.empty());
  // The first set serves as the sample. Its key is used for the progress, the new markers and the
  // unlocked pictures alike.
  const auto& [level, set] = *sets->CollectionData.begin();
  user->FillColorRoyalTypeProgress().Add(level, set->UnlockRoyal);
  // One new marker is enough to see whether the detail window clears it; the set's whole entry is
  // expected to go, not just its list.
  user->FillColorRoyalTypeRed().Add(level, {set->UnlockRoyal.front()});
  auto* list = Open<Window_Collection, Window_CollectionVM>();
  ASSERT_NE(list, nullptr);
  Steps(10);
  Compare("Window_Collection");
  // The second argument names the window the detail was opened from; the claim check below depends
  // on it.
  auto* detail = Open<Window_FillColorRoyal, Window_FillColorRoyalVM>(level, std::string("Window_Collection"));
  ASSERT_NE(detail, nullptr);
  Steps(10);
  Compare("Window_FillColorRoyal");
  EXPECT_FALSE(user->FillColorRoyalTypeRed().ContainsKey(level)) << "the new markers are shown once";
  EXPECT_FALSE(user->UnlockFillColorId().Contains(level)) << "opened from the list, the detail does not claim";
  detail->CloseStep();
  Steps(20);
  auto* open = Open<Window_CollectionOpen, Window_CollectionOpenVM>(level);
  ASSERT_NE(open, nullptr);
  Steps(10);
  // Slot names start at 1, so the loop runs from 1 up to and including the set's size, and each
  // slot must have received a child.
  for (std::size_t i = 1; i <= set->UnlockRoyal.size(); ++i) {
    EXPECT_GT(open->GameObject()->Find("Ani/" + std::to_string(i))->transform()->childCount(), 0) << "slot " << i;
  }
  Compare("Window_CollectionOpen");
}

TEST_F(FillWindowsTest, TheBookListsEveryLevelAndHidesForAReplay) {
  // The first level was finished: its snapshot (here another picture's art) replaces its icon.
  auto* order = ImageLevelDataFactory::Instance();
  // The play order gives a picture ID for a level index, and the image list then turns that ID
  // into its record; index and ID are not interchangeable.
  const ImageData* first = ImageDataFactory::Instance()->Get(order->GetLevel(0));
  const ImageData* other = ImageDataFactory::Instance()->Get(order->GetLevel(5));
  fs::create_directories(fs::path(first->SnapShotPath()).parent_path());
  auto art = rootRes->LoadAssetSync<host::Texture>("Assets/Res/LoadArt/UI/icon/" + std::to_string(other->ID) + ".png");
  ASSERT_NE(art, nullptr);
  // Written before the book opens, so the file is there when the book looks for snapshots. Art
  // from another picture makes the replaced icon visible in the screenshot.
  host::SavePng(*art, first->SnapShotPath());
  auto* book = Open<Window_Book, Window_BookVM>();
  ASSERT_NE(book, nullptr);
  Steps(10);
  EXPECT_EQ(book->ViewModel()->BookItemVMs.Count(), static_cast<int>(order->LevelList.size())) << "every level, finished or not";
  EXPECT_EQ(book->ViewModel()->path2Tex.Count(), 1u) << "only the finished level has a snapshot";
  Compare("Window_Book");
  int calls = 0;
  // The callback is kept until the panel is shown again. The first ShowPanel uses it up, so the
  // second finds nothing left to run.
  book->HidePanel([&] { ++calls; });
  EXPECT_FALSE(book->GameObject()->activeSelf());
  book->ShowPanel();
  book->ShowPanel();
  EXPECT_EQ(calls, 1) << "the pending refresh runs once";
  EXPECT_TRUE(book->GameObject()->activeSelf());
}

TEST_F(FillWindowsTest, TheShowTemplateHoldsItsNodes) {
  // Each entry gives a path, the kind of node and whether it starts active. The card is nested in
  // this template, so its nodes lie under the item's own name.
  ExpectTemplatePaths(*rootRes, "Window_BookItemShow",
                      {{"ItemParent/Window_BookItem/ItemName", Kind::Text, true},
                       {"ItemParent/Window_BookItem/bg/RawImage", Kind::RawImage, true},
                       {"CloseBtn", Kind::Button, true},
                       {"ReplayBtn", Kind::Button, true}});
}

// Adds a fixed picture and its art to the fill fixture, so every show window in these tests opens
// with the same content.
class BookShowTest : public FillWindowsTest {
 protected:
  // A picture that is not the first level, so a replay of the wrong level shows.
  const ImageData* Picture() const { return ImageDataFactory::Instance()->Get(ImageLevelDataFactory::Instance()->GetLevel(3)); }
  std::shared_ptr<host::Texture> Art() const {
    return rootRes->LoadAssetSync<host::Texture>("Assets/Res/LoadArt/UI/icon/" + std::to_string(Picture()->ID) + ".png");
  }
  Window_BookItemShow* OpenShow() { return Open<Window_BookItemShow, Window_BookItemShowVM>(Picture(), Art()); }
  // A hidden show window stays active and is only made transparent, so its canvas group tells
  // hidden from shown where activeSelf would not.
  static host::CanvasGroup* Group(fw::View& v) { return v.GameObject()->GetComponent<host::CanvasGroup>(); }
};

TEST_F(BookShowTest, ShowsThePictureAndEachOpeningIsItsOwnWindow) {
  ASSERT_NE(Picture(), nullptr);
  auto* show = OpenShow();
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->Components()->ItemName()->text(), Picture()->Name);
  EXPECT_EQ(show->Components()->RawImage()->texture(), show->ViewModel()->Texture);
  EXPECT_NE(show->ViewModel()->Texture, nullptr);
  ExpectTouchTargets(*show->GameObject(), "Window_BookItemShow");
  Compare("Window_BookItemShow");
  // Opened through the framework call and not the fixture's helper, because the returned operation
  // gives access to this very instance while another of the same type is open.
  auto second = OpenWindowWith<Window_BookItemShow, Window_BookItemShowVM>(*scene, Picture(), Art());
  ASSERT_TRUE(StepsUntil([&] { return second->IsDone(); }));
  EXPECT_NE(second->Result().get(), show) << "not a single window";

  Press(second->Result()->Components()->CloseBtn());
  Steps(20);
  // The operation's result still refers to the view after it closes, so its disposed state can be
  // asked for.
  EXPECT_TRUE(second->Result()->IsDisposed()) << "closed";
  EXPECT_FALSE(Playing(kClickSound)) << "the show window closes without a sound";
  ASSERT_NE(fw::EntityRef<Window_BookItemShow>(show).Get(), nullptr) << "the first one stays";
  EXPECT_TRUE(show->Visibility());
}

TEST_F(BookShowTest, ReplayStartsTheLevelAndHidesTheBookAndItself) {
  auto* order = ImageLevelDataFactory::Instance();
  auto* book = Open<Window_Book, Window_BookVM>();
  ASSERT_NE(book, nullptr);
  auto* show = OpenShow();
  ASSERT_NE(show, nullptr);
  // The current level starts away from the replayed one, so the values heard below come from the
  // replay.
  user->CurrentGameLevel().SetValue(0);
  std::vector<int> heard;
  // Registered without an immediate call, so the list starts empty and holds only changes made
  // after this point.
  auto listener = user->CurrentGameLevel().AddListenerWithoutCall([&](const int& v) { heard.push_back(v); });
  Press(show->Components()->ReplayBtn());
  listener.Invoke();
  const int level = order->GetLevelByImageData(Picture()->ID);
  // The replay writes -1 before the level itself, so listeners get two notices in that order; a
  // picture found once in the order, at index 3, gives {-1, 3}.
  EXPECT_EQ(heard, (std::vector<int>{-1, level}));
  EXPECT_EQ(user->CurrentPaintGameType().Value(), 2);
  EXPECT_NE(scene->GetComponent<PaintGameFsm>(), nullptr) << "the level machine runs the replay";
  EXPECT_TRUE(Playing(kClickSound));
  // The two windows hide differently: the book's node is switched off as well as made transparent,
  // while the show window only turns transparent and stops taking input.
  EXPECT_FALSE(book->GameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Group(*book)->alpha, 0.0f);
  EXPECT_NE(fw::EntityRef<Window_BookItemShow>(show).Get(), nullptr) << "hidden, not closed";
  EXPECT_FLOAT_EQ(Group(*show)->alpha, 0.0f);
  EXPECT_FALSE(Group(*show)->interactable);
  EXPECT_FALSE(show->Visibility());
  // Showing it again must undo both changes to the group; restoring only the alpha would leave a
  // visible window that ignores taps.
  show->ShowPanel();
  EXPECT_FLOAT_EQ(Group(*show)->alpha, 1.0f);
  EXPECT_TRUE(Group(*show)->interactable);
}

}  // namespace
}  // namespace windows_test
