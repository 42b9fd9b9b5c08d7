/*
 * Runs the tutorial overlay: picks a step panel, places the click guide over its target and
 * switches the tracing hints. OpenGuide puts the view model on the scene and opens the window;
 * OnVmChange then chooses the panel and, for a click guide, starts GuidePlacement.
 * ShowTracingPanels is the one place that decides the hints, and it is run by the view model's
 * properties and by GuideButtonWatch. What placement adds to the target is remembered in the
 * window and removed in OnDestroy.
 */
#include "game/windows/Window_Guide.h"

#include "framework/kernel/TimerComponent.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "platform/render/Camera.h"
#include "game/data/UserManager.h"
#include "platform/core/Input.h"
#include "platform/tween/Animation.h"

namespace game {

void Window_GuideVM::Awake(GuideType guideType) {
  // True means the panels are shown: SetGuideActive stores Active here and ShowTracingPanels reads
  // it as "shown".
  HideGuide = AllocateObservableProperty<bool>(true);
  IsFirstDrawOk = AllocateObservableProperty<bool>(false);
  LiftHintShown = AllocateObservableProperty<bool>(false);
  GuideData = std::move(guideType);
}

void Window_GuideVM::SetGuideActive(const UIGuideShowHide& data) {
  HideGuide->SetValue(data.Active);
  IsFirstDrawOk->SetValue(data.IsFirstDrawOk);
}

// The guide hears of the button's release only through the frames: a line that ends under a held
// button asks for the next one before the player has let go.
class GuideButtonWatch final : public host::Component {
 public:
  fw::EntityRef<Window_Guide> guide;
  void Update() override {
    const bool held = host::Input::GetMouseButton(0);
    // Only a change since the last frame counts, so a press and its release refresh the hints once
    // each. A button already down at the first Update counts as a press.
    if (held == held_) return;
    held_ = held;
    if (Window_Guide* g = guide.Get()) g->ShowTracingPanels();
  }

 private:
  bool held_ = false;
};

void Window_Guide::OnCreated() {
  BoundView::OnCreated();
  // A node that already carries a watch keeps it, so the hints are not refreshed by two of them.
  if (GameObject() != nullptr && GameObject()->GetComponent<GuideButtonWatch>() == nullptr) {
    GameObject()->AddComponent<GuideButtonWatch>()->guide = fw::EntityRef<Window_Guide>(this);
  }
}

namespace {

// Hides a panel by transparency and leaves its active flag alone. ShowTracingPanels relies on
// that: it reads FirstGuide's active flag to tell whether the tracing step is on.
void SetGroupAlpha(host::Node* node, float alpha) {
  if (node == nullptr) return;
  if (auto* group = node->GetComponent<host::CanvasGroup>()) group->alpha = alpha;
}

// The canvas's camera for screen conversions: none for an overlay canvas.
const host::Camera* CanvasCamera(host::Canvas* canvas) {
  if (canvas == nullptr || canvas->renderMode == host::RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->worldCamera.Get();
}

}  // namespace

// Places the click guide in three stages with a timer wait between them: text and hand first, then
// the mask and the target's canvas, then the sorting and raycaster. A friend of Window_Guide, so
// that it can record what it adds to the target.
struct GuidePlacement {
  static fw::KVoid Run(fw::EntityRef<Window_Guide> self) {
    Window_Guide* w = self.Get();
    if (w == nullptr || !w->vm) co_return;
    auto* c = w->components.get();
    host::Node* target = w->vm->GuideData.Target.Get();
    // The mask stays off until GuideRect is about to give it the target's rectangle.
    if (auto* maskNode = c->Mask() ? c->Mask()->node() : nullptr) maskNode->SetActive(false);
    if (auto* dec = c->GuideDec()) dec->SetText(w->vm->GuideData.Dec);
    host::RectTransform* root = w->GameObject() ? w->GameObject()->rectTransform() : nullptr;
    host::Canvas* canvas = root ? root->node()->GetComponentInParent<host::Canvas>() : nullptr;
    if (canvas != nullptr) canvas = canvas->rootCanvas();
    if (target != nullptr && root != nullptr) {
      const host::Camera* cam = CanvasCamera(canvas);
      const host::Vector2 screen = host::RectTransformUtility::WorldToScreenPoint(cam, target->transform()->position());
      host::Vector2 p;
      host::RectTransformUtility::ScreenPointToLocalPointInRectangle(root, screen, cam, p);
      // The text stays centred and sits 100 units above the target, while the hand lies on it. A
      // target at (-200, -300) puts the text at (0, -200) and the hand at (-200, -300).
      if (auto* dec = c->GuideDec()) dec->node()->transform()->SetLocalPosition({0, p.y + 100, 1});
      if (auto* hand = c->Hand()) hand->transform()->SetLocalPosition({p.x, p.y, 0});
    }
    auto* timer = fw::TimerComponent::Instance();
    if (timer != nullptr) co_await timer->WaitAsync(1);
    // Window and target can both go during a wait, so each is fetched again through its reference
    // and placement ends if either is missing.
    w = self.Get();
    target = w != nullptr ? w->vm->GuideData.Target.Get() : nullptr;
    if (w == nullptr || target == nullptr) co_return;
    c = w->components.get();
    if (GuideFocusAnimation* mask = c->Mask()) {
      mask->node()->SetActive(true);
      auto* global = fw::GlobalReferenceComponent::Instance();
      mask->GuideRect(global != nullptr ? global->UICanvas() : canvas, target->rectTransform(), nullptr);
    }
    auto* targetCanvas = target->GetComponent<host::Canvas>();
    if (targetCanvas == nullptr) {
      targetCanvas = target->AddComponent<host::Canvas>();
      // Recorded only when the guide added it, so a canvas the target already had survives
      // OnDestroy.
      w->addedCanvas_ = targetCanvas;
    }
    if (timer != nullptr) co_await timer->WaitAsync(1);
    w = self.Get();
    target = w != nullptr ? w->vm->GuideData.Target.Get() : nullptr;
    if (w == nullptr || target == nullptr) co_return;
    if (auto* tc = target->GetComponent<host::Canvas>()) {
      tc->overrideSorting = true;
      tc->sortingOrder = 1;
    }
    // Graphics under a nested canvas need a raycaster on that canvas to receive taps; without one
    // the target could not be pressed.
    if (target->GetComponent<host::GraphicRaycaster>() == nullptr) {
      w->addedRaycaster_ = target->AddComponent<host::GraphicRaycaster>();
    }
  }
};

void Window_Guide::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* c = components.get();
  const int step = UserManager::Instance() != nullptr ? UserManager::Instance()->CurrentGuideId().Value() : 0;
  // Steps 3 and 4 share a panel. Any other step, including the 0 used without a user manager,
  // shows none of the three.
  const bool first = step == 1, second = step == 2, third = step == 3 || step == 4;
  ShowNode(c->FirstGuide(), first);
  ShowNode(c->SecondGuide(), second);
  ShowNode(c->ThirdGuide(), third);
  if (first && c->FirstGuide() != nullptr) {
    auto* anim = c->FirstGuide()->GetComponent<host::Animation>();
    fw::Log::Msg(std::string("动画名称") + (anim != nullptr ? anim->clipName() : std::string()));
  }
  fw::EntityRef<Window_Guide> self(this);
  // The changed value is ignored because the hints depend on all three properties together.
  auto refresh = [self](const bool&) {
    if (Window_Guide* w = self.Get()) w->ShowTracingPanels();
  };
  Binding().BindData(*vm->HideGuide, refresh);
  Binding().BindData(*vm->IsFirstDrawOk, refresh);
  Binding().BindData(*vm->LiftHintShown, refresh);
  const bool click = vm->GuideData.IsFillColorGuide || vm->GuideData.IsFirstCollectionGuide;
  ShowNode(c->GuideClick(), click);
  if (click) GuidePlacement::Run(self);
}

void Window_Guide::ShowTracingPanels() {
  // The button watch is attached in OnCreated, so it can call this before a view model is bound.
  if (!vm || !components) return;
  auto* c = components.get();
  const bool shown = vm->HideGuide->Value(), ok = vm->IsFirstDrawOk->Value();
  // Told to show the panels while the button is still down: a line ended under the finger, and
  // the game now waits for it to be lifted before the next line can start.
  const bool tracing = c->FirstGuide() != nullptr && c->FirstGuide()->activeSelf();
  // During tracing, a finished first line is enough by itself; otherwise the panels must be shown
  // with the button down. With shown true, ok false and the button up, FirstGuide is visible;
  // pressing the button swaps it for PutUpGuide, unless LiftHintShown is set.
  const bool waitingForLift = tracing && (ok || (shown && host::Input::GetMouseButton(0)));
  const bool lift = waitingForLift && !vm->LiftHintShown->Value();
  SetGroupAlpha(c->FirstGuide(), shown && !waitingForLift ? 1.0f : 0.0f);
  SetGroupAlpha(c->ThirdGuide(), shown ? 1.0f : 0.0f);
  ShowNode(c->PutUpGuide(), lift);
  SetGroupAlpha(c->PutUpGuide(), lift ? 1.0f : 0.0f);
}

void Window_Guide::OnDestroy() {
  PooledWindow::OnDestroy();
  // The raycaster goes first because it depends on the canvas. Both references are then cleared so
  // that a reused window starts with nothing to remove.
  if (auto* raycaster = addedRaycaster_.Get()) host::Destroy(raycaster);
  if (auto* canvas = addedCanvas_.Get()) host::Destroy(canvas);
  addedRaycaster_ = nullptr;
  addedCanvas_ = nullptr;
}

fw::KTask<> UIGuideShowHideEvent::Run(std::shared_ptr<fw::Scene> scene, UIGuideShowHide a) {
  if (auto* vm = scene ? scene->GetComponent<Window_GuideVM>() : nullptr) vm->SetGuideActive(a);
  co_return;
}

void OpenGuide(fw::Scene& scene, GuideType type) {
  // One guide request per scene: an earlier guide still on its way out gives way to this one.
  if (scene.GetComponent<Window_GuideVM>() != nullptr) {
    if (fw::UIComponent* ui = UIOf(&scene)) ui->Close<Window_Guide>();
    // Covers a view model that is still on the scene after the close, for example when there was
    // no UI component to close the window through.
    if (scene.GetComponent<Window_GuideVM>() != nullptr) scene.RemoveComponent<Window_GuideVM>();
  }
  auto vm = scene.AddComponent<Window_GuideVM>(std::move(type));
  OpenWindow<Window_Guide>(scene, vm);
}

}  // namespace game
