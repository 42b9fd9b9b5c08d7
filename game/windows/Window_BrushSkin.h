#pragma once

// The skin window: two tabs listing every pen skin and every artboard skin, each cell showing
// whether its item is in use, owned, locked until a level, or to be had for a rewarded advert.
// Choosing or obtaining an item only changes the player's state; the pen, the artboard and the
// skinned buttons follow it through their own listeners.
// Lifetime: opened by the HUD's pen button with a new view model, closed by its close button.
// The cells live as long as their bound list; a cell disposes its view model when it goes.

#include <memory>
#include <string>

#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "game/windows/WindowPattern.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace game {

// ----------------------------------------------------------------------------------- the cells
// What the two kinds of cell share: the player's owned list and current id of their kind, the
// advert placement, and the in-use and owned states that follow them.
class SkinItemVM : public fw::ViewModel, public fw::IDestroySystem {
 public:
  void OnDestroy() override;

  virtual int ItemId() const = 0;
  virtual std::string IconPath() const = 0;
  // 0 for an item no level locks.
  virtual int UnlockLevel() const { return 0; }

  // Makes the item the player's current one.
  void Select();
  // A rewarded advert; once watched to its reward the item is owned and current.
  void AdGet();

  fw::ObservableProperty<bool> IsUse;
  fw::ObservableProperty<bool> IsUnlock;

 protected:
  virtual IntProperty& CurrentId(UserManager& user) const = 0;
  virtual IntList& Owned(UserManager& user) const = 0;
  virtual const char* Placement() const = 0;
  // Listens to the current id and reads the owned list; called by the awakes.
  void Follow();

 private:
  void RefreshIsUse(int current);
  fw::ScopedUnRegister currentListener_;
};

class Window_BrushSkinItemVM : public SkinItemVM, public fw::IAwakeSystem<const BrushData*> {
 public:
  void Awake(const BrushData* record) override;
  void SelectBrush() { Select(); }
  void AdGetBrush() { AdGet(); }
  int ItemId() const override { return JsonBrushData != nullptr ? JsonBrushData->ID : 0; }
  std::string IconPath() const override { return JsonBrushData != nullptr ? JsonBrushData->IconPath : ""; }
  int UnlockLevel() const override { return JsonBrushData != nullptr ? JsonBrushData->UnlockLevel : 0; }

  const BrushData* JsonBrushData = nullptr;

 protected:
  IntProperty& CurrentId(UserManager& user) const override { return user.CurrentBrushId(); }
  IntList& Owned(UserManager& user) const override { return user.BrushIds(); }
  const char* Placement() const override { return "UnlockBrush"; }
};

class Window_ArtboardSkinItemVM : public SkinItemVM, public fw::IAwakeSystem<const SkinData*> {
 public:
  void Awake(const SkinData* record) override;
  void SelectArtboardSkin() { Select(); }
  void AdGetArtboard() { AdGet(); }
  int ItemId() const override { return JsonSkinData != nullptr ? JsonSkinData->ID : 0; }
  std::string IconPath() const override { return JsonSkinData != nullptr ? JsonSkinData->IconPath : ""; }

  const SkinData* JsonSkinData = nullptr;

 protected:
  IntProperty& CurrentId(UserManager& user) const override { return user.CurrentArtboardSkinId(); }
  IntList& Owned(UserManager& user) const override { return user.ArtboardSkinList(); }
  const char* Placement() const override { return "UnlockArtboard"; }
};

// Both cells' nodes sit at the same paths; only the pen cell has the level text.
class SkinItemComponent {
 public:
  explicit SkinItemComponent(host::Node* root) : go(root) {}
  host::Image* BrushImage() { return brushImage_.Get(go); }
  host::Node* Select() { return select_.Get(go); }
  host::Node* Selec2() { return selec2_.Get(go); }
  fw::CustomButton* SelectBtn() { return selectBtn_.Get(go); }
  fw::CustomButton* GetBtn() { return getBtn_.Get(go); }
  host::Image* LevelLock() { return levelLock_.Get(go); }
  host::Text* SkinDec() { return skinDec_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Image> brushImage_{"BrushImage"};
  NodePath<host::Node> select_{"Select"};
  NodePath<host::Node> selec2_{"Selec2"};
  NodePath<fw::CustomButton> selectBtn_{"SelectBtn"};
  NodePath<fw::CustomButton> getBtn_{"GetBtn"};
  NodePath<host::Image> levelLock_{"LevelLock"};
  NodePath<host::Text> skinDec_{"LevelLock/SkinDec"};
};
using Window_BrushSkinItemComponent = SkinItemComponent;
using Window_ArtboardSkinItemComponent = SkinItemComponent;

class SkinItemCell : public BoundView<fw::Window, SkinItemVM, SkinItemComponent> {
 public:
  void OnDestroy() override;
  void ShowForList() override;
  std::shared_ptr<SkinItemVM> Vm() const { return vm; }

 protected:
  void OnVmChange() override;
  // The look of an item not owned: the pen cell adds its level lock.
  virtual void ShowNotOwned();

 private:
  void ShowInUse(bool inUse);
};

class Window_BrushSkinItem : public SkinItemCell {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }

 protected:
  void OnVmChange() override;
  void ShowNotOwned() override;
};

class Window_ArtboardSkinItem : public SkinItemCell {};

// ---------------------------------------------------------------------------------- the window
class Window_BrushSkinVM : public fw::ViewModel, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  void Awake() override;
  void OnDestroy() override;

  fw::ObservableList<std::shared_ptr<Window_BrushSkinItemVM>> BrushSkinItemVMs;
  fw::ObservableList<std::shared_ptr<Window_ArtboardSkinItemVM>> ArtboardSkinItemVMs;
  int SelectType = 1;
};

class Window_BrushSkinComponent {
 public:
  explicit Window_BrushSkinComponent(host::Node* root) : go(root) {}
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  host::ScrollRect* BrushScroll() { return brushScroll_.Get(go); }
  host::Node* BrushContent() { return brushContent_.Get(go); }
  host::ScrollRect* ArtboardScroll() { return artboardScroll_.Get(go); }
  host::Node* ArtboardContent() { return artboardContent_.Get(go); }
  fw::CustomToggle* BrushBtn() { return brushBtn_.Get(go); }
  host::Node* BrushToogleDecUp() { return brushUp_.Get(go); }
  host::Node* BrushToogleDecDown() { return brushDown_.Get(go); }
  fw::CustomToggle* ArtboardBtn() { return artboardBtn_.Get(go); }
  host::Node* ArtboardToogleDecUp() { return artboardUp_.Get(go); }
  host::Node* ArtboardDecDown() { return artboardDown_.Get(go); }
  host::Node* go;

 private:
  NodePath<fw::CustomButton> close_{"CloseBtn"};
  NodePath<host::ScrollRect> brushScroll_{"ani/BrushScroll"};
  NodePath<host::Node> brushContent_{"ani/BrushScroll/Viewport/BrushContent"};
  NodePath<host::ScrollRect> artboardScroll_{"ani/ArtboardScroll"};
  NodePath<host::Node> artboardContent_{"ani/ArtboardScroll/Viewport/ArtboardContent"};
  NodePath<fw::CustomToggle> brushBtn_{"ani/ToogleGroup/BrushBtn"};
  NodePath<host::Node> brushUp_{"ani/ToogleGroup/BrushBtn/Background/BrushToogleDecUp"};
  NodePath<host::Node> brushDown_{"ani/ToogleGroup/BrushBtn/Background/BrushToogleDecDown"};
  NodePath<fw::CustomToggle> artboardBtn_{"ani/ToogleGroup/ArtboardBtn"};
  NodePath<host::Node> artboardUp_{"ani/ToogleGroup/ArtboardBtn/Background/ArtboardToogleDecUp"};
  NodePath<host::Node> artboardDown_{"ani/ToogleGroup/ArtboardBtn/Background/ArtboardDecDown"};
};

class Window_BrushSkin : public BoundView<fw::Window, Window_BrushSkinVM, Window_BrushSkinComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void OnDestroy() override;

  void InitScrollView();
  void ClickBruchToggle(bool isOn);
  void ClickArtboardToggle(bool isOn);
  std::shared_ptr<Window_BrushSkinVM> Vm() const { return vm; }

 protected:
  void OnVmChange() override;

 private:
  // The tab whose toggle is on once the group has settled.
  void OnTabToggled();

  SkinnedCloseButton closeButton_;
};

}  // namespace game
