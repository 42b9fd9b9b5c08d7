/*
 * Splits each screen into a view model that holds state and a view that draws it, joined through
 * `BoundView<base, view model, node accessor>`. `Awake` receives a view model's arguments, and the
 * parent view models keep their children in an `ObservableList`, one child for one grid cell.
 * Views reach their widgets through accessor classes generated from lists of node paths. What a
 * cell shows belongs in its view model, since a recycled cell view can be handed another one.
 * Picture data is held by raw pointer and not owned here, so it has to outlive the view models.
 */
#pragma once

// The collection windows (a set of line-level pictures that unlocks a colour-fill picture): the
// set's detail (`Window_FillColorRoyal` with its `Window_FillColorRoyalItem` cells), the list of
// sets (`Window_Collection`), the claimed set (`Window_CollectionOpen`), and the book of line
// levels (`Window_Book`) with its show window (`Window_BookItemShow`). Lifetime: as the
// colour-fill windows; late loads reach their view through a handle and drop what arrives for a
// view that went.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/AEvent.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/GridItems.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/RecycleGridView.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/FillColorData.h"
#include "game/data/GameEvents.h"
#include "game/data/ImageData.h"
#include "game/windows/WindowPattern.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// Expands to one public getter. `X(host::Text, Title, "Title")` becomes `host::Text* Title() {
// return Title_.Get(go); }`. The path goes unused here because the matching field carries it, but
// the parameter must stay so that both macros accept the same list.
#define GAME_NODE_GETTER(Type, Name, Path) \
  Type* Name() { return Name##_.Get(go); }
// Second expansion of the same entry: `Title` gives `NodePath<host::Text> Title_{"Title"};`. The
// trailing underscore keeps the field apart from the getter of the same name.
#define GAME_NODE_FIELD(Type, Name, Path) NodePath<Type> Name##_{Path};
// `NODES` is itself a macro and is applied twice, once for the getters and once for the fields, so
// a node added to a list gains both. `go` is a borrowed pointer: an accessor must not be used
// after its root node is gone. Types in a list are written with their namespace, which lets a node
// be called `RawImage` and still have the type `host::RawImage`.
#define GAME_ACCESSOR(Class, NODES)                      \
  class Class {                                          \
   public:                                               \
    explicit Class(host::Node* root) : go(root) {}       \
    NODES(GAME_NODE_GETTER)                              \
    host::Node* go;                                      \
                                                         \
   private:                                              \
    NODES(GAME_NODE_FIELD)                               \
  };

// ------------------------------------------------------------------------------- detail window
struct FillColorRoyalItemData {
  int level = 0;  // 1-based line level
  bool Unlock = false;
  bool IsNew = false;
};

// Shared by two screens: the detail window and the claimed-set window both keep lists of this view
// model, so a change here affects both.
class Window_FillColorRoyalItemVM : public fw::ViewModel, public fw::IAwakeSystem<FillColorRoyalItemData> {
 public:
  // The parameter must match the `IAwakeSystem` template argument exactly; change one without the
  // other and `override` stops the build.
  void Awake(FillColorRoyalItemData data) override;
  void AdUnlock();
  void StartPaintGame();
  FillColorRoyalItemData ItemData;
  // Null until assigned, so a reader that may run early has to test it.
  const ImageData* JsonImageData = nullptr;
  // Observable, unlike `ItemData`: writing to the plain struct notifies nobody, so a listener
  // learns of a change through this flag.
  fw::ObservableProperty<bool> NeedRefreshView{false};
};

class Window_FillColorRoyalVM : public fw::ViewModel, public fw::IAwakeSystem<int, std::string> {
 public:
  void Awake(int level, std::string openType) override;
  void OnViewDestroy() override;
  std::string OpenType;
  const FillColorData* CurrentFillColorData = nullptr;
  // A plain vector, so adding a level to it raises no notification by itself.
  std::vector<int> HasUnlock;
  std::string BgColor, TitleColor;
  fw::ObservableProperty<float> CollectPropress{0.0f};
  fw::ObservableProperty<bool> IsShow{true};
  // Elements are shared, so a view model dropped from the list lives on while something else still
  // holds it.
  fw::ObservableList<std::shared_ptr<Window_FillColorRoyalItemVM>> itemVMs;
  // Held by value, so the cache and what it holds last no longer than this view model.
  SnapshotCache path2Tex;
};

// Paths start at the window's root and use `/` for a child. In `ImgProgress/ImgProgress` the bar
// is a child with the same name as its parent, so the repetition is needed. Renaming or moving a
// node in the layout means changing its path here; the compiler cannot notice a mismatch.
#define GAME_ROYAL_NODES(X)                                   \
  X(host::Image, ComsBg, "ComsBg")                            \
  X(host::Image, TitleBg, "TitleBg")                          \
  X(fw::CustomButton, CloseBtn, "CloseBtn")                   \
  X(host::Text, Title, "Title")                               \
  X(host::Image, ImgProgress, "ImgProgress/ImgProgress")      \
  X(host::Text, TxtProgress, "ImgProgress/TxtProgress")       \
  X(host::Image, FillColorIcon, "fillColorBg/FillColorIcon")  \
  X(fw::RecycleGridView, ScrollView, "ani/Scroll View")
GAME_ACCESSOR(Window_FillColorRoyalComponent, GAME_ROYAL_NODES)

#define GAME_ROYAL_ITEM_NODES(X)                 \
  X(host::RawImage, ImgIcon, "ImgIcon")          \
  X(host::Text, LevelName, "LevelName")          \
  X(host::Image, ImgMask, "ImgMask")             \
  X(host::Text, TxtUnlockLevel, "TxtUnlockLevel") \
  X(fw::CustomButton, BtnAdUnlock, "BtnAdUnlock") \
  X(fw::CustomButton, BtnStart, "BtnStart")      \
  X(host::Node, NewRed, "NewRed")
GAME_ACCESSOR(Window_FillColorRoyalItemComponent, GAME_ROYAL_ITEM_NODES)

class Window_FillColorRoyalItem : public BoundView<fw::RecycleGridViewItem, Window_FillColorRoyalItemVM, Window_FillColorRoyalItemComponent> {
 public:
  void RefreshData();

 protected:
  fw::KVoid Bind() override;

 private:
  void LoadSnapShot();
};

class Window_FillColorRoyal : public BoundView<fw::Window, Window_FillColorRoyalVM, Window_FillColorRoyalComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }
  void FirstCollectionGuide(int steps);
  void SetPanelShow(bool show);
  void CloseStep();
  void OnDestroy() override;

 protected:
  fw::KVoid Bind() override;

 private:
  // Members and not locals, so the registrations are held for as long as the window object unless
  // they are reset earlier.
  fw::ScopedUnRegister showListener_, guideListener_;
  SkinnedCloseButton closeButton_;
};

class HideFillColorSkipPassEvent final : public fw::AEvent<HideFillColorSkipPass> {
 public:
  // Both parameters come by value. If the body is a coroutine, they are copied into its frame and
  // stay valid after a suspension, and the shared pointer keeps the scene alive meanwhile;
  // references could dangle.
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, HideFillColorSkipPass a) override;
};

// --------------------------------------------------------------------------------- list window
class Window_CollectionItemVM : public fw::ViewModel, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override;
  // The fields below are plain values, so recomputing them tells no view. A cell already on screen
  // has to read them again through its own `RefreshData`.
  void RefreshData();
  int CollectionLevel = 0;
  const FillColorData* JsonData = nullptr;
  int TotalCount = 0;
  std::string BgPath, BottomPath;
  int CollectionCount = 0;
  bool IsOpen = false;
  bool IsCompleted = false;
  int RedCount = 0;
};

class Window_CollectionVM : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override;
  fw::ObservableList<std::shared_ptr<Window_CollectionItemVM>> itemVMs;
};

#define GAME_COLLECTION_NODES(X)                                    \
  X(fw::CustomButton, CloseBtn, "CloseBtn")                         \
  X(host::Text, TxtSetCount, "ani/top/set/TxtSetCount")             \
  X(host::Text, TxtCardCount, "ani/top/cards/TxtCardCount")         \
  X(fw::RecycleGridView, ScrollView, "ani/Scroll View")
GAME_ACCESSOR(Window_CollectionComponent, GAME_COLLECTION_NODES)

#define GAME_COLLECTION_ITEM_NODES(X)                                       \
  X(host::Image, CumsBg, "CumsBg")                                          \
  X(host::Image, CollectionIcon, "CollectionIcon")                          \
  X(host::Image, CumsBottom, "CumsBottom")                                  \
  X(host::Text, CollectName, "CumsBottom/CollectName")                      \
  X(host::Image, Red, "Red")                                                \
  X(host::Text, RedCount, "Red/RedCount")                                   \
  X(host::Node, ImgProgressPro, "ImgProgressPro")                           \
  X(host::Image, ImgProgress, "ImgProgressPro/ImgProgress")                 \
  X(host::Text, TxtProgress, "ImgProgressPro/TxtProgress")                  \
  X(host::Image, RwdFillColorIcon, "ImgProgressPro/bg/RwdFillColorIcon")    \
  X(host::Node, Completed, "Completed")                                     \
  X(fw::CustomButton, BtnShowInfo, "BtnShowInfo")                           \
  X(fw::CustomButton, BtnOpen, "BtnOpen")
GAME_ACCESSOR(Window_CollectionItemComponent, GAME_COLLECTION_ITEM_NODES)

class Window_CollectionItem : public BoundView<fw::RecycleGridViewItem, Window_CollectionItemVM, Window_CollectionItemComponent> {
 public:
  void RefreshData();
  // The list is borrowed for the call; copy it before keeping it for later work.
  void UnlockFillColor(const std::vector<int>& list);
  void OnDestroy() override;

 protected:
  void OnVmChange() override;

 private:
  fw::ScopedUnRegister unlockListener_;
};

class Window_Collection : public BoundView<fw::Window, Window_CollectionVM, Window_CollectionComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }
  void RefreshData();
  void CloseStep();
  void OnDestroy() override;

 protected:
  void OnVmChange() override;

 private:
  SkinnedCloseButton closeButton_;
};

// Handles the same event type as `HideFillColorSkipPassEvent`. Nothing here sets an order between
// the two, so neither should rely on the other having run.
class HideWindow_CollectionVMEvent final : public fw::AEvent<HideFillColorSkipPass> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, HideFillColorSkipPass a) override;
};

// ---------------------------------------------------------------------------------- open window
class Window_CollectionOpenVM : public fw::ViewModel, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override;
  int Level = 0;
  const FillColorData* CurrentFillColorData = nullptr;
  fw::ObservableList<std::shared_ptr<Window_FillColorRoyalItemVM>> itemVMs;
};

#define GAME_OPEN_NODES(X)                              \
  X(host::Image, FillColorIcon, "FillColorIcon")        \
  X(fw::CustomButton, ReplayBtn, "ReplayBtn")           \
  X(fw::CustomButton, CloseBtn, "CloseBtn")
GAME_ACCESSOR(Window_CollectionOpenComponent, GAME_OPEN_NODES)

class Window_CollectionOpen : public BoundView<fw::Window, Window_CollectionOpenVM, Window_CollectionOpenComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void FirstCollectionGuide(int steps);
  void Start();
  void CloseStep();
  void OnDestroy() override;

 protected:
  fw::KVoid Bind() override;

 private:
  fw::ScopedUnRegister guideListener_;
};

// ----------------------------------------------------------------------------------------- book
class Window_BookItemVM : public fw::ViewModel, public fw::IAwakeSystem<const ImageData*, int> {
 public:
  // `entry` counts from zero and `Level` from one: entry 0 becomes level 1, entry 11 becomes level
  // 12. The picture pointer is stored unchecked, so a null one passes through to the readers.
  void Awake(const ImageData* picture, int entry) override {
    JsonImageData = picture;
    Level = entry + 1;
  }
  const ImageData* JsonImageData = nullptr;
  int Level = 0;
};

class Window_BookVM : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override;
  void OnViewDestroy() override;
  fw::ObservableList<std::shared_ptr<Window_BookItemVM>> BookItemVMs;
  SnapshotCache path2Tex;
};

#define GAME_BOOK_NODES(X)                             \
  X(fw::RecycleGridView, ScrollView, "ani/Scroll View") \
  X(fw::CustomButton, CloseBtn, "CloseBtn")
GAME_ACCESSOR(Window_BookComponent, GAME_BOOK_NODES)

#define GAME_BOOK_ITEM_NODES(X)             \
  X(host::RawImage, RawImage, "bg/RawImage") \
  X(host::Text, ItemName, "ItemName")       \
  X(fw::CustomButton, ReplayBtn, "ReplayBtn") \
  X(host::Text, ReplayLabel, "ReplayBtn/Text")
GAME_ACCESSOR(Window_BookItemComponent, GAME_BOOK_ITEM_NODES)

class Window_BookItem : public BoundView<fw::RecycleGridViewItem, Window_BookItemVM, Window_BookItemComponent> {
 public:
  void RefreshImage();
  void Replay(int level);
  void OnDestroy() override;

 protected:
  void OnVmChange() override;
};

class Window_Book : public BoundView<fw::Window, Window_BookVM, Window_BookComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  // The default is an empty function, and calling an empty `std::function` throws
  // `std::bad_function_call`, so it must be tested before use.
  void HidePanel(std::function<void()> callBack = {});
  void ShowPanel();
  void OnDestroy() override;

 protected:
  void OnVmChange() override;

 private:
  // Whatever is stored here keeps its captures until it is replaced or the window is destroyed; a
  // captured raw pointer must stay valid that long.
  std::function<void()> showCallBack;
  SkinnedCloseButton closeButton_;
};

// One picture of the book shown large. Nothing opens it yet; several may be open at once.
class Window_BookItemShowVM : public fw::ViewModel, public fw::IAwakeSystem<const ImageData*, std::shared_ptr<host::Texture>> {
 public:
  // Takes a share of the texture, so the picture survives even if the cache it came from is
  // dropped while this window is open. Neither argument is checked for null.
  void Awake(const ImageData* picture, std::shared_ptr<host::Texture> texture) override {
    JsonImageData = picture;
    Texture = std::move(texture);
  }
  const ImageData* JsonImageData = nullptr;
  std::shared_ptr<host::Texture> Texture;
};

// The name and picture sit inside a nested `Window_BookItem` node, while both buttons hang
// directly under the window's root. In the book's own cells `ReplayBtn` belongs to the cell
// instead, so the two path lists are not interchangeable.
#define GAME_BOOK_SHOW_NODES(X)                                        \
  X(host::Text, ItemName, "ItemParent/Window_BookItem/ItemName")       \
  X(host::RawImage, RawImage, "ItemParent/Window_BookItem/bg/RawImage") \
  X(fw::CustomButton, CloseBtn, "CloseBtn")                            \
  X(fw::CustomButton, ReplayBtn, "ReplayBtn")
GAME_ACCESSOR(Window_BookItemShowComponent, GAME_BOOK_SHOW_NODES)

class Window_BookItemShow : public BoundView<PooledWindow, Window_BookItemShowVM, Window_BookItemShowComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void Replay();
  // Showing and hiding go through the shared `SetPanelShown` helper and take no callback, unlike
  // `HidePanel` of `Window_Book`.
  void HidePanel() { SetPanelShown(*this, false); }
  void ShowPanel() { SetPanelShown(*this, true); }

 protected:
  void OnVmChange() override;
};

#undef GAME_ACCESSOR
#undef GAME_NODE_FIELD
#undef GAME_NODE_GETTER

}  // namespace game
