/*
 * Declares each window as three cooperating classes: a view model with the level and its data, a
 * component class that finds nodes by path under the window's root, and a view that joins the two.
 * Creation passes the level to the view model's Awake; the view then binds buttons and data in
 * OnVmChange. Asynchronous loading continues in Bind for replay and settlement, whose bound_ flag
 * tells when their buttons respond. Node paths must match the window templates, and the views test
 * most nodes for null before use.
 */
#pragma once

// The colour-fill windows: the gallery (`Window_FillColor`, one `Item_FillColor` card per
// picture), the HUD while a picture is coloured (`Window_FillColorGame`), the replay of a finished
// picture (`Window_FillColorReplay`) and the settlement after one (`Window_FillColorSettlement`).
// Lifetime: each view model is a child of the scene (the cards' of the gallery's) and goes with
// its window; every listener on the player's state is a token the view drops when it goes, and
// every late callback reaches its view through a handle.
// Sections: gallery · game window · replay · settlement · hooks.

#include <functional>
#include <memory>
#include <string>

#include "framework/kernel/AEvent.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "platform/ui/Text.h"
#include "framework/ui/GridItems.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/RecycleGridView.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/FillColorData.h"
#include "game/data/FillColorStoreData.h"
#include "game/data/GameEvents.h"
#include "game/windows/WindowPattern.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// -------------------------------------------------------------------------------------- gallery
class Item_FillColorVM : public fw::ViewModel, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override;
  // Reads the unlock state and the progress record again, then signals the card to redraw. Call it
  // after either has changed outside this object.
  void RefreshData();
  // Shows a rewarded advert; on a reward, a frame later, unlocks the picture and calls onReward.
  void AdUnlock(std::function<void()> onReward);
  void StartFillColor();
  void ShowRoyalUnLock();
  void Claim();

  // Position of the picture in the level list, from 0; also its key in the unlock list and in the
  // progress store.
  int Level = 0;
  // Points into the table and is not owned; null when the level has no record.
  const FillColorData* fillColorData = nullptr;
  fw::ObservableProperty<std::string> PreviewIcon;
  // A copy of the unlock list's answer, which can lag behind the list until RefreshData or
  // AdUnlock updates it.
  bool Unlocked = false;
  // Null when no progress is stored for the level; StartFillColor then does nothing.
  std::shared_ptr<FillColorOneLevelStoreData> StoreData;
  // A signal rather than a state: RefreshData sets it to true and straight back to false.
  fw::ObservableProperty<bool> NeedRefreshView{false};
};

class Window_FillColorVM : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override;
  void OnViewDestroy() override;
  void RefreshData(int level);

  // Filled once in Awake, one card per level in ascending order.
  fw::ObservableList<std::shared_ptr<Item_FillColorVM>> itemVMs;
  fw::ObservableProperty<bool> IsShow{true};
  // Finished pictures by saved path, shared by all cards so that reused cells need not read them
  // again; cleared when the view is destroyed.
  SnapshotCache path2Tex;
};

class Item_FillColorComponent {
 public:
  explicit Item_FillColorComponent(host::Node* root) : go(root) {}
// One row per node: type, name and path under the card's root. The list is expanded twice below,
// so a new row adds both the getter and its field, and they cannot drift apart.
#define GAME_CARD_NODES(X)                                  \
  X(host::RawImage, RawImgIcon, "bg/RawImgIcon")            \
  X(host::Image, ImgIcon, "bg/ImgIcon")                     \
  X(host::Image, ImgMask, "ImgMask")                        \
  X(host::Text, TxtUnlockLevel, "TxtUnlockLevel")           \
  X(host::Node, ImageUnlockRoyal, "ImageUnlockRoyal")       \
  X(host::RichText, TxtUnlockRoyal, "TxtUnlockRoyal")       \
  X(fw::CustomButton, BtnAdUnlock, "BtnAdUnlock")           \
  X(fw::CustomButton, BtnRoyal, "BtnRoyal")                 \
  X(fw::CustomButton, BtnOpen, "BtnOpen")                   \
  X(host::Node, ProgressGroup, "ImgProgress")               \
  X(host::Image, ImgProgress, "ImgProgress/ImgProgress")    \
  X(host::Text, TxtProgress, "ImgProgress/TxtProgress")     \
  X(host::Image, ImgFinish, "ImgFinish")                    \
  X(fw::CustomButton, BtnStart, "BtnStart")                 \
  X(host::Node, Qidai, "Qidai")
// The row for BtnOpen becomes a method BtnOpen() that asks the field BtnOpen_ for its node under
// `go`.
#define GAME_NODE_GETTER(Type, Name, Path) \
  Type* Name() { return Name##_.Get(go); }
  GAME_CARD_NODES(GAME_NODE_GETTER)
  host::Node* go;

 private:
// Makes the matching private field, such as BtnOpen_ holding the path "BtnOpen".
#define GAME_NODE_FIELD(Type, Name, Path) NodePath<Type> Name##_{Path};
  GAME_CARD_NODES(GAME_NODE_FIELD)
};

// A grid cell that is reused for different pictures. Its view model can change at any time, so
// callbacks must read `vm` when they run and not keep an earlier one.
class Item_FillColor : public BoundView<fw::RecycleGridViewItem, Item_FillColorVM, Item_FillColorComponent> {
 public:
  void RefreshData();
  // Sets only which nodes show; it expects vm and components to be present, so go through
  // RefreshData when in doubt.
  void RefreshVisible();
  void UnlockFillColor(const std::vector<int>& list);
  void FirstCollectionGuide(int steps);
  void OnDestroy() override;

 protected:
  void OnVmChange() override;

 private:
  void LoadSnapShot();
  // Tokens of listeners on the player's state, which outlives the cell; OnDestroy runs them to
  // unregister.
  fw::ScopedUnRegister unlockListener_, guideListener_;
  // Each flag guards its token against a second registration while the cell is reused.
  bool hasUnlockListener_ = false, hasGuideListener_ = false;
};

class Window_FillColorComponent {
 public:
  explicit Window_FillColorComponent(host::Node* root) : go(root) {}
  fw::RecycleGridView* ScrollView() { return scroll_.Get(go); }
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  host::Text* Name() { return name_.Get(go); }
  host::Node* go;

 private:
  NodePath<fw::RecycleGridView> scroll_{"ani/Scroll View"};
  NodePath<fw::CustomButton> close_{"CloseBtn"};
  NodePath<host::Text> name_{"Name"};
};

class Window_FillColor : public BoundView<fw::Window, Window_FillColorVM, Window_FillColorComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }
  void OnDestroy() override;
  // Returns to the main window and the line level: both are restored if missing, then the gallery
  // closes.
  void Back();

 protected:
  void OnVmChange() override;

 private:
  // Unregisters the IsShow listener when run in OnDestroy.
  fw::ScopedUnRegister showListener_;
  SkinnedCloseButton closeButton_;
};

class HideWindow_FillColorVMEvent final : public fw::AEvent<HideFillColorSkipPass> {
 public:
  // Scene and event come by value, so the coroutine owns its copies for as long as it runs.
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, HideFillColorSkipPass a) override;
};

// ---------------------------------------------------------------------------------- game window
class Window_FillColorGameVM : public fw::ViewModel, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override { Level = level; }
  int Level = 0;
};

class Window_FillColorGameComponent {
 public:
  explicit Window_FillColorGameComponent(host::Node* root) : go(root) {}
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  fw::CustomButton* BtnFinish() { return finish_.Get(go); }
  host::RectTransform* Audioad() { return audioad_.Get(go); }
  // Sits beneath BtnFinish in the node tree, so hiding the button hides it too.
  host::Node* FirstPaintGuide2() { return guide_.Get(go); }
  host::Text* StepCount() { return stepCount_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Text> stepCount_{"StepCount"};
  NodePath<fw::CustomButton> close_{"CloseBtn"};
  NodePath<fw::CustomButton> finish_{"BtnFinish"};
  NodePath<host::RectTransform> audioad_{"Audioad"};
  NodePath<host::Node> guide_{"BtnFinish/FirstPaintGuide2"};
};

class Window_FillColorGame : public BoundView<fw::Window, Window_FillColorGameVM, Window_FillColorGameComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }
  // Shows the finish button with its shake; calling it again restarts the shake.
  void ShowFinishBtn();
  // "Step 2 / 7": the step being painted, from the picture's progress record.
  void ShowStep();
  void Back();
  // Confirms the current step: publishes LevelSureFinishEvent, then updates the step text from the
  // record the handlers have changed.
  void Finish();
  void OnDestroy() override;

 protected:
  void OnCreated() override;
  void OnVmChange() override;

 private:
  // Kept so the shake can be stopped on a restart, on confirmation and when the window is
  // destroyed.
  host::Tween finishBtnTween;
  SkinnedCloseButton closeButton_;
};

// --------------------------------------------------------------------------------------- replay
class Window_FillColorReplayVM : public fw::ViewModel, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override;
  int Level = 0;
  // Where the finished picture was saved; empty when the level has no table record.
  std::string SnapShopPath;
};

class Window_FillColorReplayComponent {
 public:
  explicit Window_FillColorReplayComponent(host::Node* root) : go(root) {}
  host::Image* SkinBg() { return skin_.Get(go); }
  host::RawImage* SnapShot() { return shot_.Get(go); }
  fw::CustomButton* FinishBtn() { return finish_.Get(go); }
  fw::CustomButton* ReplayBtn() { return replay_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Image> skin_{"ani/SkinBg"};
  NodePath<host::RawImage> shot_{"ani/RawImage"};
  NodePath<fw::CustomButton> finish_{"ani/FinishBtn"};
  NodePath<fw::CustomButton> replay_{"ani/ReplayBtn"};
};

class Window_FillColorReplay : public BoundView<fw::Window, Window_FillColorReplayVM, Window_FillColorReplayComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }
  void Done();
  // Wipes the stored progress of this picture before painting starts again, so the earlier result
  // is not kept as progress.
  void Replay();
  // False from a change of view model until the skin frame has finished loading; presses before
  // that have no handler.
  bool ButtonsBound() const { return bound_; }

 protected:
  void OnVmChange() override;

 private:
  // A coroutine that OnVmChange starts without waiting for it, so OnVmChange returns while the
  // frame may still be loading.
  fw::KVoid Bind() override;
  bool bound_ = false;
};

// ----------------------------------------------------------------------------------- settlement
class Window_FillColorSettlementVM : public fw::ViewModel, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override;
  int Level = 0;
  // Number of the background image; Awake replaces the default with a random value from 1 to 5.
  int BgId = 1;
};

class Window_FillColorSettlementComponent {
 public:
  explicit Window_FillColorSettlementComponent(host::Node* root) : go(root) {}
  host::Image* Bg() { return bg_.Get(go); }
  host::Image* SkinBg() { return skin_.Get(go); }
  fw::CustomButton* FinishBtn() { return finish_.Get(go); }
  host::RawImage* SnapShot() { return shot_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Image> bg_{"ani/Bg"};
  NodePath<host::Image> skin_{"ani/SkinBg"};
  NodePath<fw::CustomButton> finish_{"ani/FinishBtn"};
  NodePath<host::RawImage> shot_{"RawImage"};
};

class Window_FillColorSettlement : public BoundView<fw::Window, Window_FillColorSettlementVM, Window_FillColorSettlementComponent> {
 public:
  // Only the start of the path: Bind appends BgId and ".jpg".
  static constexpr const char* _bgPath = "Assets/Res/LoadArt/UI/Window_Settlement/beijing";
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }
  void Done();
  // Turns true later than the window's opening, once background and skin frame have both been
  // awaited.
  bool ButtonBound() const { return bound_; }

 protected:
  void OnVmChange() override;

 private:
  fw::KVoid Bind() override;
  bool bound_ = false;
};

// ---------------------------------------------------------------------------------------- hooks
// Starts colour-fill level `level` on the scene with its HUD, unless a picture is already being
// coloured there; false then.
bool StartFillColorLevel(fw::Scene& scene, int level);
// Opens the gallery unless a gallery or the collection list is open.
void OpenGalleryUnlessOpen(fw::Scene& scene);
// Sets the colour-fill level's window hooks (settlement, gallery refresh).
void InstallFillColorWindowHooks();

}  // namespace game
