/*
 * Builds one item model per pen and artboard record, binds a cell to each, and switches between
 * the two lists by tab. A click goes from cell to model, which writes the player's current id or
 * owned list and leaves the cell's look alone. Each model's listener on the current id turns that
 * write into IsUse, and the cell's bindings turn IsUse and IsUnlock into shown and hidden nodes.
 * An item model can be disposed by its cell or by the window's model, so both check IsDisposed
 * first.
 */
#include "game/windows/Window_BrushSkin.h"

#include "framework/kernel/Scene.h"
#include "game/data/UserManager.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"

namespace game {

// ------------------------------------------------------------------------------- cell models
void SkinItemVM::Follow() {
  UserManager* user = UserManager::Instance();
  if (user == nullptr) return;
  fw::EntityRef<SkinItemVM> self(this);
  currentListener_ = CurrentId(*user).AddListener([self](const int& current) {
    if (auto* m = self.Get()) m->RefreshIsUse(current);
  });
  // The owned list is read once here and not listened to, so code that adds an id later must set
  // IsUnlock itself, as AdGet does.
  IsUnlock.SetValue(Owned(*user).Contains(ItemId()));
}

// Each model compares for itself: when the id goes from 2 to 5, model 2 turns false and model 5
// true, with no model knowing the other.
void SkinItemVM::RefreshIsUse(int current) { IsUse.SetValue(current == ItemId()); }

void SkinItemVM::OnDestroy() { currentListener_.Run(); }

void SkinItemVM::Select() {
  if (UserManager* user = UserManager::Instance()) CurrentId(*user).SetValue(ItemId());
}

void SkinItemVM::AdGet() {
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  // The advert's answer can come after the model has gone, so the callback holds a reference and
  // looks the user up again.
  fw::EntityRef<SkinItemVM> self(this);
  ads->ShowRewardAds(
      [self](bool watched) {
        SkinItemVM* m = self.Get();
        UserManager* user = UserManager::Instance();
        if (!watched || m == nullptr || m->IsDisposed() || user == nullptr) return;
        const int id = m->ItemId();
        // An id already owned is not added twice, but the item still becomes current.
        if (!m->Owned(*user).Contains(id)) m->Owned(*user).Add(id);
        m->IsUnlock.SetValue(true);
        m->CurrentId(*user).SetValue(id);
      },
      Placement());
}

void Window_BrushSkinItemVM::Awake(const BrushData* record) {
  // The record must be set before Follow, which reads ItemId, and that is 0 without a record. Only
  // the pointer is kept, so the record must outlive the model.
  JsonBrushData = record;
  Follow();
}

void Window_ArtboardSkinItemVM::Awake(const SkinData* record) {
  JsonSkinData = record;
  Follow();
}

// ------------------------------------------------------------------------------------- cells
void SkinItemCell::OnDestroy() {
  // Emptying vm first makes the IsUnlock handler do nothing during the base teardown; the local
  // keeps the model alive until it is disposed below.
  auto model = std::exchange(vm, nullptr);
  fw::Window::OnDestroy();
  if (model && !model->IsDisposed()) model->Dispose();
}

void SkinItemCell::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* c = components.get();
  fw::EntityRef<SkinItemVM> model(vm.get());
  Binding().BindCommand(c->SelectBtn(), [model] {
    PlayClick();
    if (auto* m = model.Get()) m->Select();
  });
  Binding().BindCommand(c->GetBtn(), [model] {
    PlayClick();
    if (auto* m = model.Get()) m->AdGet();
  });
  fw::EntityRef<SkinItemCell> self(this);
  Binding().BindData(vm->IsUse, [self](const bool& inUse) {
    if (auto* w = self.Get()) w->ShowInUse(inUse);
  });
  Binding().BindData(vm->IsUnlock, [self](const bool& owned) {
    SkinItemCell* w = self.Get();
    if (w == nullptr || !w->vm) return;
    if (owned) {
      ShowNode(w->components->LevelLock(), false);
      ShowNode(w->components->GetBtn(), false);
      // ShowNotOwned hid the select button, so a newly owned item needs its in-use state applied
      // again to get the button or the marks.
      w->ShowInUse(w->vm->IsUse.Value());
    } else {
      w->ShowNotOwned();
    }
  });
  Detach(LoadSprite(*this, vm->IconPath(), c->BrushImage()));
}

void SkinItemCell::ShowForList() {
  fw::Window::ShowForList();
  // The list keeps the cell's world size when it takes it in, which under the window's opening
  // scale would leave the cell too big or too small for good.
  if (host::Node* go = GameObject()) go->transform()->SetLocalScale({1, 1, 1});
}

// The in-use marks and the select button are opposites. Ownership is not looked at here: false
// shows the select button even for an item not owned, and ShowNotOwned hides it.
void SkinItemCell::ShowInUse(bool inUse) {
  auto* c = components.get();
  ShowNode(c->Select(), inUse);
  ShowNode(c->Selec2(), inUse);
  ShowNode(c->SelectBtn(), !inUse);
}

void SkinItemCell::ShowNotOwned() {
  auto* c = components.get();
  ShowNode(c->SelectBtn(), false);
  ShowNode(c->LevelLock(), false);
  ShowNode(c->GetBtn(), true);
}

void Window_BrushSkinItem::OnVmChange() {
  // Reads the model through GetViewModel because vm is not taken until the base call below.
  if (auto model = std::dynamic_pointer_cast<SkinItemVM>(GetViewModel()); model && components->SkinDec() != nullptr) {
    components->SkinDec()->SetText("Level " + std::to_string(model->UnlockLevel()));
  }
  SkinItemCell::OnVmChange();
}

void Window_BrushSkinItem::ShowNotOwned() {
  auto* c = components.get();
  ShowNode(c->SelectBtn(), false);
  UserManager* user = UserManager::Instance();
  const int level = vm ? vm->UnlockLevel() : 0;
  // With an unlock level of 10, a player at 9 sees the lock and at 10 the advert button. Level 0
  // counts as reached even without a user; a higher one does not.
  const bool reached = level <= 0 || (user != nullptr && user->GameLevel().Value() >= level);
  ShowNode(c->LevelLock(), !reached);
  ShowNode(c->GetBtn(), reached);
}

// --------------------------------------------------------------------------------- the window
void Window_BrushSkinVM::Awake() {
  auto* scene = OwnScene(*this);
  if (scene == nullptr) return;
  if (auto* brushes = BrushDataFactory::Instance()) {
    for (const auto& [id, record] : brushes->GetAll()) {
      // The models are children of the scene, not of this view model, so they do not go with it
      // and OnDestroy has to dispose them.
      BrushSkinItemVMs.Add(scene->AddChild<Window_BrushSkinItemVM>(&record));
    }
  }
  if (auto* skins = SkinDataFactory::Instance()) {
    for (const auto& [id, record] : skins->GetAll()) {
      ArtboardSkinItemVMs.Add(scene->AddChild<Window_ArtboardSkinItemVM>(&record));
    }
  }
}

// Cells whose views never came (a failed template) would otherwise stay on the scene.
void Window_BrushSkinVM::OnDestroy() {
  auto drop = [](auto& list) {
    for (int i = 0; i < list.Count(); ++i) {
      if (const auto& m = list[i]; m && !m->IsDisposed()) m->Dispose();
    }
  };
  drop(BrushSkinItemVMs);
  drop(ArtboardSkinItemVMs);
}

void Window_BrushSkin::OnDestroy() {
  closeButton_.Stop();
  fw::Window::OnDestroy();
}

void Window_BrushSkin::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* c = components.get();
  // Clears the children already under both content nodes. This must come before BindViewList, or
  // it would remove the bound cells.
  for (host::Node* content : {c->BrushContent(), c->ArtboardContent()}) {
    if (content == nullptr) continue;
    while (content->transform()->childCount() > 0) {
      host::Node* child = content->transform()->GetChild(0)->node();
      // Detaching lowers childCount at once, so the loop ends whenever Destroy takes effect.
      child->SetParent(nullptr, false);
      host::Destroy(child);
    }
  }
  fw::EntityRef<Window_BrushSkin> self(this);
  Binding().BindCommand(c->CloseBtn(), [self] {
    PlayClick();
    if (auto* w = self.Get()) w->Close();
  });
  Binding().BindViewList<Window_BrushSkinItemVM, Window_BrushSkinItem>(vm->BrushSkinItemVMs, c->BrushContent());
  Binding().BindViewList<Window_ArtboardSkinItemVM, Window_ArtboardSkinItem>(vm->ArtboardSkinItemVMs, c->ArtboardContent());
  auto toggled = [self](bool) {
    PlayClick();
    if (auto* w = self.Get()) w->OnTabToggled();
  };
  Binding().BindCommand<fw::CustomToggle, bool>(c->BrushBtn(), toggled);
  Binding().BindCommand<fw::CustomToggle, bool>(c->ArtboardBtn(), toggled);
  closeButton_.Follow(*this);
}

void Window_BrushSkin::OnTabToggled() {
  auto* c = components.get();
  if (!vm) return;
  // The group switches one toggle off and the other on in either order; the toggle that is on
  // now names the tab, whichever event this is.
  if (c->BrushBtn() != nullptr && c->BrushBtn()->isOn()) {
    vm->SelectType = 1;
  } else if (c->ArtboardBtn() != nullptr && c->ArtboardBtn()->isOn()) {
    vm->SelectType = 2;
  } else {
    // With both toggles off the last tab stays.
    return;
  }
  InitScrollView();
}

void Window_BrushSkin::InitScrollView() {
  // SelectType is 1 for pens and 2 for artboards; any other value leaves the nodes as they are.
  // Type 1 shows the pen list, the pen tab's up picture and the artboard tab's down picture, and
  // type 2 the other three.
  if (!vm || (vm->SelectType != 1 && vm->SelectType != 2)) return;
  const bool pens = vm->SelectType == 1;
  auto* c = components.get();
  ShowNode(c->BrushScroll(), pens);
  ShowNode(c->BrushToogleDecUp(), pens);
  ShowNode(c->ArtboardDecDown(), pens);
  ShowNode(c->ArtboardScroll(), !pens);
  ShowNode(c->BrushToogleDecDown(), !pens);
  ShowNode(c->ArtboardToogleDecUp(), !pens);
}

// Picks the tab directly, ignoring the argument and leaving the toggles as they are.
void Window_BrushSkin::ClickBruchToggle(bool) {
  if (!vm) return;
  vm->SelectType = 1;
  InitScrollView();
}

void Window_BrushSkin::ClickArtboardToggle(bool) {
  if (!vm) return;
  vm->SelectType = 2;
  InitScrollView();
}


}  // namespace game
