/*
 * Builds views from the class tables that Awake fills, and keeps each level's windows in a list
 * whose end is the topmost one. A view gets its node first and its view model after that; a window
 * enters its level's list through ShowSort, not by being created. Closing takes it out of the list
 * and the single-window table, disposes of it and lets MaskViews reveal what it covered. Window
 * callbacks can change the lists, so several methods here hold the window or walk a copy.
 */
#include "framework/ui/UIComponent.h"

#include <algorithm>

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Root.h"

namespace fw {

// The switch has no default, so a number outside the enum drops to the last line:
// static_cast<UILevel>(9) gives "9".
std::string UILevelName(UILevel level) {
  switch (level) {
    case UILevel::None: return "None";
    case UILevel::Bg: return "Bg";
    case UILevel::Common: return "Common";
    case UILevel::Pop: return "Pop";
    case UILevel::Guide: return "Guide";
    case UILevel::FullScreen: return "FullScreen";
    case UILevel::Login: return "Login";
  }
  return std::to_string(static_cast<int>(level));
}

// ------------------------------------------------------------------------------- UIRootHelper
host::Transform* UIRootHelper::GetTargetRoot(Scene* root, UILevel level) {
  // A null root, a root without the component and a level without a layer, such as None, all end
  // in the same log line and nullptr. A missing component thus logs a valid level name too.
  auto* global = root != nullptr ? root->GetComponent<GlobalReferenceComponent>() : nullptr;
  if (global != nullptr) {
    switch (level) {
      case UILevel::Bg: return global->BgUIRoot();
      case UILevel::Common: return global->CommonUIRoot();
      case UILevel::Pop: return global->PopUIRoot();
      case UILevel::Guide: return global->GuideUIRoot();
      case UILevel::FullScreen: return global->FullScreenUIRoot();
      case UILevel::Login: return global->LoginUIRoot();
      default: break;
    }
  }
  Log::Error("uiroot type is error: " + UILevelName(level));
  return nullptr;
}

// -------------------------------------------------------------------------------- UIComponent
void UIComponent::Awake() {
  Scene* root = SceneHelper::RootScene(this);
  auto* global = root != nullptr ? root->GetComponent<GlobalReferenceComponent>() : nullptr;
  if (global == nullptr) {
    throw std::logic_error("UIComponent needs the root scene's GlobalReferenceComponent; add it first");
  }
  canvas_ = global->UICanvas();
  // The resource component comes before the pool because the pool is constructed with it.
  auto res = AddComponent<fw::ResComponent>();
  resComponent_ = res.get();
  Scene* domain = SceneHelper::DomainScene(*this);
  // A domain scene named "Main" gives "MainUI_PrefabPool"; without a domain scene the name is just
  // "UI_PrefabPool".
  std::string name = (domain != nullptr ? domain->Name() : std::string()) + "UI_PrefabPool";
  prefabPool_ = AddComponent<fw::PrefabPool>(res.get(), std::move(name)).get();
  if (host::Canvas* canvas = canvas_.Get()) {
    if (host::Node* parent = canvas->node()->parent()) host::DontDestroyOnLoad(parent);
  }
  // Without an event system both tables stay empty, and later lookups of a view class throw
  // std::out_of_range.
  if (auto* events = EventSystem::Instance()) {
    for (const auto& [attribute, type] : events->GetTypesAndAttribute<UIAttribute>()) {
      // The attribute is copied into the table, while viewTypes_ keeps a bare pointer, so the type
      // records must outlive this component. insert_or_assign is needed because UIAttribute has no
      // default constructor for operator[] to use.
      viewType2Attribute_.insert_or_assign(type->Type(), *attribute);
      viewTypes_[type->Type()] = type;
    }
  }
}

void UIComponent::OnDestroy() { CloseAll(); }

std::shared_ptr<View> UIComponent::MakeView(std::type_index type) {
  auto it = viewTypes_.find(type);
  if (it == viewTypes_.end() || !it->second->CanCreate()) {
    throw std::out_of_range("The given key '" + std::string(type.name()) + "' was not present in the dictionary.");
  }
  auto view = std::dynamic_pointer_cast<View>(AddChild(*it->second));
  if (!view) throw std::invalid_argument("not a view class: " + it->second->FullName());
  return view;
}

std::shared_ptr<UIComponent::CreateResult<View>> UIComponent::CreateSubViewAsync(std::type_index type,
                                                                               std::shared_ptr<ViewModel> vm) {
  auto view = MakeView(type);
  // Cannot miss after MakeView has succeeded, since Awake fills both tables with the same keys. An
  // unregistered type therefore throws straight to the caller from MakeView instead of failing the
  // promise.
  const UIAttribute& attribute = viewType2Attribute_.at(type);
  auto promise = ProgressResult<float, std::shared_ptr<View>>::Create("CreateSubViewAsync", true, true);
  SetViewGmeObjectAndVM<View>(promise, view, attribute.Path(), std::move(vm));
  return promise;
}

std::shared_ptr<View> UIComponent::CreateViewWithGo(std::type_index type, std::shared_ptr<ViewModel> vm,
                                                    host::Node* gameObject) {
  auto view = MakeView(type);
  // Node before view model, the same order as in the asynchronous path. Unlike PlaceView, this
  // does not put a window under its layer root; the node keeps the parent it came with.
  view->SetGameObject(gameObject);
  if (gameObject != nullptr) gameObject->SetName(view->ViewName());
  view->SetVm(std::move(vm));
  return view;
}

const UIAttribute& UIComponent::AttributeOf(const std::type_info& type) const {
  auto it = viewType2Attribute_.find(type);
  if (it == viewType2Attribute_.end()) {
    throw std::out_of_range("The given key '" + RuntimeFullTypeName(type) + "' was not present in the dictionary.");
  }
  return it->second;
}

// The pointer leads into a vector of levels, so it dangles once LevelListMake appends another
// level. Don't keep it across calls that may show a window.
UIComponent::WindowList* UIComponent::LevelList(UILevel level) {
  for (auto& [l, list] : uiLevel2ShowedView_) {
    if (l == level) return &list;
  }
  return nullptr;
}

UIComponent::WindowList& UIComponent::LevelListMake(UILevel level) {
  if (WindowList* list = LevelList(level)) return *list;
  uiLevel2ShowedView_.emplace_back(level, WindowList{});
  return uiLevel2ShowedView_.back().second;
}

std::vector<Window*> UIComponent::ShowedViews(UILevel level) const {
  std::vector<Window*> out;
  for (const auto& [l, list] : uiLevel2ShowedView_) {
    if (l != level) continue;
    for (const auto& w : list) out.push_back(w.get());
  }
  return out;
}

void UIComponent::PlaceView(View& view, const std::shared_ptr<host::Node>& node) {
  view.SetGameObject(node.get());
  node->SetName(view.ViewName());
  // Sub-views keep the parent their node has; just windows are moved to a layer. Without a layer
  // root the node ends up with no parent, and GetTargetRoot has logged why.
  if (auto* window = dynamic_cast<Window*>(&view)) {
    host::Transform* target = UIRootHelper::GetTargetRoot(SceneHelper::RootScene(this), window->GetUILevel());
    node->SetParent(target != nullptr ? target->node() : nullptr, true);
    node->transform()->SetLocalPosition({0, 0, 0});
    node->transform()->SetLocalScale({1, 1, 1});
  }
}

std::shared_ptr<host::Node> UIComponent::CreateViewGameObject(const std::type_info& type) {
  const UIAttribute& attribute = AttributeOf(type);
  // A pooled class whose pool is gone falls through to direct instantiation; it throws only when
  // the resource component is missing as well.
  if (attribute.IsPool()) {
    if (auto* pool = GetPrefabPool()) return pool->AllocateSync(attribute.Path());
  }
  auto* res = GetResComponent();
  if (res == nullptr) throw InvalidOperationError("the window manager has no resource component");
  return res->InstantiateSync(attribute.Path(), nullptr, false);
}

void UIComponent::DisposeIgnored(const std::shared_ptr<ViewModel>& given, const std::shared_ptr<ViewModel>& kept) {
  // Handing in the very view model that is already in use must not dispose of it, hence the
  // comparison with the kept one.
  if (given && given != kept && !given->IsDisposed()) given->Dispose();
}

void UIComponent::AddOpenWindow(const std::shared_ptr<Window>& window) {
  // typeid of the dereferenced pointer gives the runtime class, so a window passed as its base is
  // still filed under its own type.
  const std::type_index type = typeid(*window);
  auto it = viewType2Attribute_.find(type);
  if (it != viewType2Attribute_.end() && it->second.IsSingle()) createdSingleViews_[type] = window;
}

void UIComponent::Close(std::type_index type) {
  auto it = createdSingleViews_.find(type);
  if (it == createdSingleViews_.end()) return;
  // A copy, not a reference: the call below erases this table entry.
  auto window = it->second;
  Close(*window);
}

void UIComponent::Close(Window& window) {
  // The erasures below may drop the last other owners, yet the window is still used up to the
  // final MaskViews call.
  auto keep = window.Shared<Window>();
  // Only the entry that holds this very window: a second instance must not unregister the first.
  auto single = createdSingleViews_.find(typeid(window));
  if (single != createdSingleViews_.end() && single->second.get() == &window) createdSingleViews_.erase(single);
  if (WindowList* list = LevelList(window.GetUILevel())) {
    list->erase(std::remove(list->begin(), list->end(), keep), list->end());
  }
  // Both are fetched before Dispose, while the window still has them. The view model goes after
  // the window that was bound to it.
  auto vm = window.GetViewModel();
  host::Node* node = window.GameObject();
  window.Dispose();
  if (vm) vm->Dispose();
  if (node != nullptr && !node->IsDestroyed()) host::Destroy(node);
  MaskViews(window, false);
}

void UIComponent::CloseAll() {
  // Close edits the level lists, so the windows are gathered first. Closing one may close others
  // in the snapshot, which the disposed check then skips.
  std::vector<std::shared_ptr<Window>> all;
  for (const auto& [level, list] : uiLevel2ShowedView_) all.insert(all.end(), list.begin(), list.end());
  for (auto& w : all) {
    if (!w->IsDisposed()) Close(*w);
  }
}

void UIComponent::ShowSort(Window& window) {
  auto keep = window.Shared<Window>();
  WindowList& list = LevelListMake(window.GetUILevel());
  // Removing before appending keeps each window in the list once and moves a reshown one to the
  // top: [A, B, C] becomes [B, C, A] when A is shown again.
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  list.push_back(keep);
  if (host::Node* node = window.GameObject()) {
    if (host::RectTransform* rt = node->rectTransform()) {
      rt->SetOffsetMin({0, 0});
      rt->SetOffsetMax({0, 0});
    }
    node->SetAsLastSibling();
  }
  MaskViews(window, true);
}

void UIComponent::HideSort(Window& window) {
  // Only the node moves to the back; the window keeps its place in the level's list.
  if (host::Node* node = window.GameObject()) node->SetAsFirstSibling();
  MaskViews(window, false);
}

void UIComponent::MaskViews(Window& window, bool open) {
  auto own = viewType2Attribute_.find(typeid(window));
  if (own == viewType2Attribute_.end() || !own->second.IsMaskBottomView()) return;
  // Starts at the window's own level and goes down to Bg: a Pop window covers Pop, Common and Bg,
  // while the levels above are left alone.
  for (int level = static_cast<int>(window.GetUILevel()); level >= static_cast<int>(UILevel::Bg); --level) {
    WindowList* found = LevelList(static_cast<UILevel>(level));
    if (found == nullptr || found->empty()) continue;
    WindowList list = *found;  // a visibility listener may change the list
    if (open) {
      for (auto& w : list) {
        if (w.get() != &window && !w->IsDisposed()) w->SetVisibility(false);
      }
      continue;
    }
    // Reveals from the top down and stops after showing a masking window, since that one still
    // covers the rest. With [A, M, B, C], where M and C mask, closing C shows B and M and leaves A
    // hidden.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      Window& w = **it;
      if (&w == &window || w.IsDisposed()) continue;
      w.SetVisibility(true);
      auto attr = viewType2Attribute_.find(typeid(w));
      if (attr != viewType2Attribute_.end() && attr->second.IsMaskBottomView()) return;
    }
  }
}

// Both hold the window: activating or passivating it may close it.
void UIComponent::ActiveWindow(Window& window, bool ignoreAnim) {
  auto keep = window.Shared<Window>();
  window.Activate(ignoreAnim);
  // If activation closed the window, its neighbours must not lose their active state to it.
  if (window.IsDisposed()) return;
  // Pop windows don't passivate each other, so several can be active at once.
  if (window.GetUILevel() == UILevel::Pop) return;
  if (WindowList* found = LevelList(window.GetUILevel())) {
    WindowList list = *found;
    for (auto& w : list) {
      if (w.get() != &window && !w->IsDisposed()) w->Passivate(ignoreAnim);
    }
  }
}

void UIComponent::PassivateWindow(Window& window, bool ignoreAnim) {
  auto keep = window.Shared<Window>();
  window.Passivate(ignoreAnim);
  // Looked up after Passivate, which may have changed the lists.
  WindowList* list = LevelList(window.GetUILevel());
  if (list == nullptr) return;
  // A hidden window stays in its level's list; the one that takes input again is the topmost
  // window still shown, or the layer beneath a hidden top window would never be active again.
  for (auto it = list->rbegin(); it != list->rend(); ++it) {
    const auto& candidate = *it;
    if (candidate.get() == &window || candidate->IsDisposed() || !candidate->Visibility()) continue;
    // Returning right after this call matters, because activation may alter the list being walked.
    // With [A, B, C], passivating C while B is hidden activates A.
    candidate->Activate(ignoreAnim);
    return;
  }
}

}  // namespace fw
