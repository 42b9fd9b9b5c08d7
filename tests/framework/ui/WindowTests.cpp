// Windows through the real manager: creation from templates, layers, masking, activation,
// closing, failures and the mended faults.

#include "framework/ui/Window.h"

#include "WindowFixture.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/UIComponent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ui_test {
namespace {

// View model with one text and one number. Both are allocated through the base class, so they
// belong to the model's lifetime: the closing tests check that no listeners or allocations remain
// once its window has disposed it.
class PanelVM : public fw::ViewModel {
 public:
  PanelVM() {
    // These starting values must reach the label and the slider through the first binding, before
    // a test sets anything itself.
    Title = AllocateObservableProperty<std::string>("hello");
    Volume = AllocateObservableProperty<float>(0.25f);
  }
  std::shared_ptr<fw::ObservableProperty<std::string>> Title;
  std::shared_ptr<fw::ObservableProperty<float>> Volume;
};

// Binds the label one way and the slider both ways.
class PanelWindow : public fw::Window {
 public:
  // Borrowed pointers into the window's node tree: null until OnCreated has run, and not to be
  // used once the window is closed, because its node is destroyed then.
  host::Text* label = nullptr;
  host::Slider* slider = nullptr;
  // Counts every OnVmChange call, including those that find no PanelVM, since the increment comes
  // before the check.
  int vmChanges = 0;

 protected:
  void OnCreated() override {
    // Both lookups come before the base call, so code run from Window::OnCreated finds the
    // pointers set. Every template used by this class or a class derived from it needs children
    // named Label and Slider, as the result of Find is used directly.
    label = GameObject()->Find("Label")->GetComponent<host::Text>();
    slider = GameObject()->Find("Slider")->GetComponent<host::Slider>();
    Window::OnCreated();
  }
  void OnVmChange() override {
    ++vmChanges;
    auto vm = std::dynamic_pointer_cast<PanelVM>(GetViewModel());
    // The cast gives null for a missing view model and for one of another type. The widgets then
    // stay unbound, and the label keeps the template's empty text.
    if (!vm) return;
    Binding().Bind(label, *vm->Title);
    // Unlike the label, which only reads Title, the slider also writes its own changes back into
    // Volume.
    Binding().TwoWayBind(slider, *vm->Volume);
  }
};
// Adds no behaviour. It is a separate type because registration and lookup go by type, so it can
// carry a different UIAttribute.
class SingleWindow : public PanelWindow {};
class MaskWindow : public PanelWindow {};
// Shares the panel's template and flags, so the level is the one thing that sets it apart in the
// layer tests.
class PopWindow : public PanelWindow {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
};
// Registered with a template path that ExtraContent does not write, so its load fails.
class MissingWindow : public PanelWindow {};
// Absent from RegisterTypes, so asking the manager for it throws.
class UnregisteredWindow : public PanelWindow {};
// A view that is not a window. Its callback does nothing: the binding exists so that Title has one
// listener to count. It must be created with a PanelVM, because the cast result is used without a
// check.
class PlainView : public fw::View {
 protected:
  void OnVmChange() override {
    auto vm = std::dynamic_pointer_cast<PanelVM>(GetViewModel());
    Binding().BindData(*vm->Title, [](const std::string&) {});
  }
};

// The root stretches over its whole parent (anchors 0 to 1, no size delta), so its colour #3C78C8
// can be probed near a screen corner. The label text starts empty, so glyphs in a screenshot can
// only come from the binding.
const char* kPanel = R"({
  "name": "Panel", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": "#3C78C8"}}],
  "children": [
    {"name": "Label", "rect": true, "layer": "UI", "transform": {"anchoredPosition": {0, 300}, "sizeDelta": {900, 120}},
     "components": [{"kind": "Text", "fields": {"text": "", "fontSize": 64, "color": "#FFFFFF", "alignment": "MiddleCenter", "raycastTarget": false}}]},
    {"name": "Slider", "rect": true, "layer": "UI", "transform": {"sizeDelta": {800, 60}},
     "components": [{"kind": "Image", "fields": {"color": "#FFD040"}}, {"kind": "Slider"}]}
  ]
})";
// Keeps the child names Label and Slider because MaskWindow inherits the lookups of PanelWindow.
// Its colour #202020 tells it apart from the panel in pixel checks.
const char* kMask = R"({
  "name": "Mask", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": "#202020"}}],
  "children": [
    {"name": "Label", "rect": true, "layer": "UI", "components": [{"kind": "Text"}]},
    {"name": "Slider", "rect": true, "layer": "UI", "components": [{"kind": "Slider"}]}
  ]
})";

class WindowManagerTest : public WindowTest {
 protected:
  // The first flag makes a class single, meaning one shared instance per manager; the second makes
  // a window mask the ones below it in its layer. Several classes share one template, so their
  // differences come from flags and type alone.
  void RegisterTypes(fw::TypeList& types) override {
    types.Add<PanelWindow>(fw::UIAttribute("Assets/Res/Test/Panel.prefab", false, false, true))
        .Add<SingleWindow>(fw::UIAttribute("Assets/Res/Test/Panel.prefab", true, false, true))
        .Add<MaskWindow>(fw::UIAttribute("Assets/Res/Test/Mask.prefab", false, true, true))
        .Add<PopWindow>(fw::UIAttribute("Assets/Res/Test/Panel.prefab", false, false, true))
        .Add<MissingWindow>(fw::UIAttribute("Assets/Res/Test/Missing.prefab", true, false, true))
        .Add<PlainView>(fw::UIAttribute("Assets/Res/Test/Panel.prefab", false, false, true));
  }
  void ExtraContent(const fs::path& res) override {
    WriteFile(res / "Test" / "Panel.prefab", kPanel);
    WriteFile(res / "Test" / "Mask.prefab", kMask);
  }
  // Asks the manager for the window and waits for the result. The window comes back created but
  // still hidden, so a test has to call Show itself.
  template <typename T>
  std::shared_ptr<T> Open(std::shared_ptr<fw::ViewModel> vm = nullptr) {
    return Await<T>(ui->CreateWindow<T>(std::move(vm)));
  }
  // The model starts as a child of the root scene, yet a window that receives it disposes it on
  // closing.
  std::shared_ptr<PanelVM> Vm() { return RootScene().AddChild<PanelVM>(); }
};

// One long sequence in which each step relies on the visibility and layer lists left by the step
// before, so steps cannot be reordered freely.
TEST_F(WindowManagerTest, WindowLivesThroughShowMaskHideReshowAndClose) {
  auto vm = Vm();
  auto panel = Open<PanelWindow>(vm);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->State(), fw::WindowState::CREATE_END);
  EXPECT_FALSE(panel->Visibility()) << "created hidden";
  EXPECT_EQ(panel->GameObject()->name(), "PanelWindow");
  EXPECT_EQ(panel->GameObject()->parent(), global->CommonUIRoot()->node());

  // The view model drives the widgets, and the slider drives the view model.
  EXPECT_EQ(panel->label->text(), "hello");
  EXPECT_FLOAT_EQ(panel->slider->value(), 0.25f);
  vm->Title->SetValue("changed");
  EXPECT_EQ(panel->label->text(), "changed");
  panel->slider->SetValue(0.75f);
  EXPECT_FLOAT_EQ(vm->Volume->Value(), 0.75f);

  // Passing false turns the animation off, so the whole transition finishes inside the call and
  // the checks below need no frames in between.
  auto shown = panel->Show(false);
  EXPECT_TRUE(shown->IsDone()) << "no animation: done before Show returns";
  EXPECT_TRUE(panel->Visibility());
  EXPECT_TRUE(panel->Activated());
  EXPECT_TRUE(panel->Interactable());
  Screenshot("window_panel.png");
  // The point lies near the corner, away from the label and the slider, so it shows the root image
  // alone.
  EXPECT_EQ(Pixel(20, 20), (host::Color32{0x3C, 0x78, 0xC8, 255})) << "the panel covers the screen";
  {
    // The label's text, bound while the window was hidden, draws white over the panel.
    auto shot = render->Screenshot();
    // Scans 60 rows around the label's centre over the full width. A pixel counts only if all
    // three channels exceed 200, which neither the panel (60, 120, 200) nor the slider (255, 208,
    // 64) does, so the background adds nothing.
    const host::Vector2 centre = ScreenCenter(*panel->label->node());
    int white = 0;
    for (int y = static_cast<int>(centre.y) - 30; y < static_cast<int>(centre.y) + 30; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        const host::Color32 p = shot->GetPixel32(x, y);
        white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
      }
    }
    EXPECT_GT(white, 200) << "the label's glyphs are drawn";
  }

  // The pop window is shown once so that its layer knows it, then hidden again, because its
  // full-screen panel would cover the mask's colour at (20, 20).
  auto pop = Open<PopWindow>();
  pop->Show(false);
  pop->Hide(false);
  auto mask = Open<MaskWindow>();
  mask->Show(false);
  EXPECT_FALSE(panel->Visibility()) << "masked by the window above it";
  Screenshot("window_masked.png");
  EXPECT_EQ(Pixel(20, 20), (host::Color32{0x20, 0x20, 0x20, 255}));
  pop->Show(false);
  EXPECT_TRUE(pop->Visibility()) << "higher layers are left alone";
  // Showing the mask again while the pop window is up checks that masking stays within the Common
  // layer.
  mask->Show(false);
  EXPECT_TRUE(pop->Visibility());

  // The panel becomes visible again without a Show of its own: closing the mask undoes what the
  // mask did.
  mask->Close();
  EXPECT_TRUE(panel->Visibility()) << "unmasked when the mask closes";
  EXPECT_TRUE(mask->IsDisposed());

  auto hidden = panel->Hide(false);
  EXPECT_TRUE(hidden->IsDone());
  EXPECT_EQ(panel->State(), fw::WindowState::INVISIBLE);
  EXPECT_FALSE(panel->Visibility());
  // The one entry is the panel. The mask left the list on closing, and the pop window belongs to
  // another layer.
  EXPECT_EQ(ui->ShowedViews(fw::UILevel::Common).size(), 1u) << "a hidden window keeps its place in the list";
  panel->Show(false);
  EXPECT_TRUE(panel->Visibility());
  // Showing again moves the node to the last place among its siblings, which puts the window in
  // front within its layer.
  EXPECT_EQ(panel->GameObject()->GetSiblingIndex(), panel->GameObject()->parent()->childCount() - 1);
  // The pop window shown above still covers the panel here (its label is unbound, so empty).
  Screenshot("window_reshown.png");

  // Fetched before closing, so that the node's destruction can be checked separately from the
  // window's disposal.
  host::Node* node = panel->GameObject();
  panel->Close();
  EXPECT_TRUE(panel->IsDisposed());
  EXPECT_TRUE(panel->IsDismissed());
  EXPECT_TRUE(vm->IsDisposed()) << "the view model goes with its window";
  EXPECT_TRUE(node->IsDestroyed());
  EXPECT_TRUE(ui->ShowedViews(fw::UILevel::Common).empty());
  EXPECT_EQ(vm->Title->ListenerCount(), 0) << "bindings undone";
}

TEST_F(WindowManagerTest, SingleWindowsShareTheirCreationAndCloseOnlyTheirOwnEntry) {
  // No frame runs between the two calls, so the second arrives while the first is still loading
  // and receives the same result object.
  auto first = ui->CreateWindow<SingleWindow>(Vm());
  auto second = ui->CreateWindow<SingleWindow>(Vm());
  EXPECT_EQ(first.get(), second.get()) << "one creation for a single class while it loads";
  auto window = Await<SingleWindow>(first);
  ASSERT_TRUE(window);
  EXPECT_EQ(ui->Get<SingleWindow>(), window.get());

  auto otherVm = Vm();
  // Once the window is open, the manager answers with a finished result holding that window, and
  // the view model passed in is not applied.
  auto again = ui->CreateWindow<SingleWindow>(otherVm);
  ASSERT_TRUE(again->IsDone());
  EXPECT_FLOAT_EQ(again->Progress(), 1.0f);
  EXPECT_EQ(again->Result(), window);
  EXPECT_NE(window->GetViewModel(), otherVm) << "an open single window keeps its view model";

  // A second instance made outside the manager's records must not unregister the first.
  auto stray = ui->CreateWindowSync<SingleWindow>(nullptr);
  stray->Close();
  EXPECT_EQ(ui->Get<SingleWindow>(), window.get());

  ui->Close<PanelWindow>();  // not single: nothing
  ui->Close<SingleWindow>();
  EXPECT_EQ(ui->Get<SingleWindow>(), nullptr);
  EXPECT_TRUE(window->IsDisposed());
  EXPECT_NE(Open<SingleWindow>(), nullptr) << "a closed single class opens anew";

  auto a = Open<PanelWindow>();
  auto b = Open<PanelWindow>();
  EXPECT_NE(a, b) << "a class that is not single makes a new window each time";
  // Get answers from the record of single windows, so it finds nothing here although two panels
  // are open.
  EXPECT_EQ(ui->Get<PanelWindow>(), nullptr);
}

TEST_F(WindowManagerTest, FailedCreationReportsItsErrorAndCanBeRetried) {
  const auto childrenBefore = ui->ChildCount();
  auto first = ui->CreateWindow<MissingWindow>(Vm());
  // Waits for completion of either kind, since the result is expected to end with an error instead
  // of a window.
  ASSERT_TRUE(FramesUntil([&] { return first->IsDone(); }));
  EXPECT_TRUE(first->Exception()) << "the load's error completes the result";
  // MissingWindow is single, so a loading mark left behind after the failure would hand the same
  // failed result to every later request.
  EXPECT_FALSE(ui->IsLoading(typeid(MissingWindow)));
  EXPECT_EQ(ui->ChildCount(), childrenBefore) << "the half-made window entity is gone";

  auto second = ui->CreateWindow<MissingWindow>(Vm());
  EXPECT_NE(first.get(), second.get()) << "a later creation tries again";
  ASSERT_TRUE(FramesUntil([&] { return second->IsDone(); }));
  EXPECT_TRUE(second->Exception());

  // A missing registration is reported by the call itself, whereas a missing template is reported
  // later through the result.
  EXPECT_THROW(ui->CreateWindow<UnregisteredWindow>(nullptr), std::out_of_range);

  // A sub-view whose template is missing fails its AddSubView result as well.
  auto host = Open<PanelWindow>();
  auto sub = host->AddSubView<MissingWindow>(nullptr);
  ASSERT_TRUE(FramesUntil([&] { return sub->IsDone(); }));
  EXPECT_TRUE(sub->Exception());
  EXPECT_TRUE(host->SubViews().empty());
  // The same host takes a working sub-view after the failed one, and the new view's node is placed
  // under the host's node.
  auto good = host->AddSubView<PlainView>(Vm());
  ASSERT_TRUE(FramesUntil([&] { return good->IsDone(); }));
  ASSERT_FALSE(good->Exception());
  EXPECT_EQ(host->GetSubView<PlainView>(), good->Result().get());
  EXPECT_EQ(good->Result()->GameObject()->parent(), host->GameObject());
}

TEST_F(WindowManagerTest, MisuseIsRefusedWithItsMessage) {
  // Adding the entity directly bypasses the manager, which leaves a window that has no template
  // and was never created.
  auto fresh = ui->AddChild<PanelWindow>();
  try {
    fresh->Hide(false);
    ADD_FAILURE() << "hiding a window never created";
  } catch (const fw::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "The window has not been created.");
  }
  // Errors travel in two ways: Hide and Show throw at once, while Activate returns a completed
  // result that carries the exception.
  auto activation = fresh->Activate(false);
  ASSERT_TRUE(activation->IsDone());
  EXPECT_EQ(fw::ErrorMessage(activation->Exception()), "The window is not visible.");

  auto w = Open<PanelWindow>();
  EXPECT_TRUE(w->Hide(false)->IsDone()) << "hiding an invisible window is a completed result";
  // The shared pointer keeps the object alive after closing, so the late Show reaches a window
  // that can still refuse it.
  w->Close();
  try {
    w->Show(false);
    ADD_FAILURE() << "showing a destroyed window";
  } catch (const fw::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "The window has been destroyed");
  }
}

TEST_F(WindowManagerTest, ShowPassivatesItsLayerExceptOnPopAndReportsEachStateOnce) {
  auto a = Open<PanelWindow>();
  auto b = Open<PanelWindow>();
  std::vector<std::pair<fw::WindowState, fw::WindowState>> states;
  // Added after creation, so the first recorded pair starts from CREATE_END. Each pair is (old,
  // new), and one show yields exactly two: to VISIBLE, then to ACTIVATED.
  b->StateChanged().AddListener([&](fw::Window*, const fw::WindowStateEventArgs& e) {
    states.emplace_back(e.OldState(), e.State());
  });
  a->Show(false);
  b->Show(false);
  EXPECT_FALSE(a->Activated()) << "a show on Common passivates the others";
  EXPECT_FALSE(a->Interactable());
  EXPECT_TRUE(b->Activated());
  using S = fw::WindowState;
  EXPECT_EQ(states, (std::vector<std::pair<S, S>>{{S::CREATE_END, S::VISIBLE}, {S::VISIBLE, S::ACTIVATED}}));
  auto again = b->Show(false);
  // Compares addresses: the call returns the shared empty result, so no new transition was
  // started.
  EXPECT_EQ(again.get(), fw::AsyncResult<>::Void().get()) << "showing an active window changes nothing";

  auto p = Open<PopWindow>();
  auto q = Open<PopWindow>();
  p->Show(false);
  q->Show(false);
  EXPECT_TRUE(p->Activated()) << "pop-ups do not passivate each other";
  EXPECT_TRUE(q->Activated());
}

TEST_F(WindowManagerTest, DismissalFailureIsLoggedAndTheWindowStillCloses) {
  auto vm = Vm();
  auto w = Open<PanelWindow>(vm);
  w->Show(false);
  int later = 0;
  // Throws from inside Close. The error has to be caught and logged there, or the disposal of the
  // window, its node and its view model would be skipped.
  w->OnDismissed().AddListener([](fw::Window*) { throw std::runtime_error("listener broke"); });
  w->OnDismissed().AddListener([&](fw::Window*) { ++later; });
  auto dismissed = fw::WindowExtensions::WaitDismissed(*w);
  host::Node* node = w->GameObject();
  w->Close();
  EXPECT_TRUE(logs.Error("listener broke"));
  EXPECT_TRUE(w->IsDisposed());
  EXPECT_TRUE(node->IsDestroyed());
  EXPECT_TRUE(ui->ShowedViews(fw::UILevel::Common).empty());
  EXPECT_EQ(vm->Title->ListenerCount(), 0);
  EXPECT_FALSE(vm->HasAllocations()) << "the view model's observables went back to the pool";
  (void)dismissed;
}

TEST_F(WindowManagerTest, PlainViewsClearTheirBindingsWhenTheyGo) {
  auto vm = Vm();
  auto r = ui->CreateSubViewAsync<PlainView>(vm);
  auto view = Await<PlainView>(r);
  ASSERT_TRUE(view);
  // One listener proves that the view bound itself during creation. This view has no Close, so
  // Dispose alone must remove the listener.
  EXPECT_EQ(vm->Title->ListenerCount(), 1);
  view->Dispose();
  EXPECT_EQ(vm->Title->ListenerCount(), 0);
}

TEST_F(WindowManagerTest, VisibilityAndViewModelRules) {
  auto w = Open<PanelWindow>();
  int raised = 0;
  w->VisibilityChanged().AddListener([&](fw::View*) { ++raised; });
  // Requested while the window is hidden. It completes when the window becomes visible, even
  // through SetVisibility instead of Show.
  auto waitShow = fw::WindowExtensions::WaitShow(*w);
  w->SetVisibility(false);
  EXPECT_EQ(raised, 0) << "same value: nothing";
  w->SetVisibility(true);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(waitShow->IsDone());
  auto vm = Vm();
  w->SetVm(vm);
  // Taken after the first SetVm, so only the repeated model and the null are measured.
  const int changes = w->vmChanges;
  w->SetVm(vm);
  w->SetVm(nullptr);
  EXPECT_EQ(w->vmChanges, changes) << "the same view model or none changes nothing";
  // Destroys the node while the window entity lives on. The getters must then answer with zero or
  // false and not reach for the lost node.
  host::DestroyImmediate(w->GameObject());
  EXPECT_EQ(w->Alpha(), 0.0f);
  EXPECT_FALSE(w->Interactable());
  EXPECT_FALSE(w->Visibility());
}

TEST_F(WindowManagerTest, ScenesGetTheirManagersAndSceneChangeReleasesTheRootWindowLoads) {
  auto scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
  std::vector<std::string> order;
  // Context is filtered out, leaving the three components whose order is fixed here: UIComponent
  // comes after the resource component and the pool.
  for (const auto& [type, component] : scene->Components()) {
    if (component->ViewName() != "Context") order.push_back(component->ViewName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ResComponent", "PrefabPool", "UIComponent"}));
  auto* sceneUi = scene->GetComponent<fw::UIComponent>();
  EXPECT_EQ(sceneUi->GetPrefabPool()->Root()->node()->name(), "MainUI_PrefabPool");
  EXPECT_EQ(sceneUi->Canvas(), global->UICanvas());
  auto w = Await<PanelWindow>(sceneUi->CreateWindow<PanelWindow>(nullptr));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Parent(), sceneUi);

  // Gives the root manager's resource component a loaded template, so that the scene change has
  // something to release.
  Open<PanelWindow>();
  auto* res = ui->GetResComponent();
  ASSERT_NE(res, nullptr);
  events->InitType();
  events->Publish(*scene, fw::SceneChangedData(fw::SceneType::Main, fw::SceneType::Draw));
  // Released: the facade holds no handle any more, so a load starts anew.
  auto again = res->LoadAsset<fw::PrefabAsset>("Assets/Res/Test/Panel.prefab");
  // A handle still held would make this load finish at once, so an unfinished result shows that
  // the earlier one was dropped.
  EXPECT_FALSE(again->IsDone());
  scene->Dispose();
  EXPECT_TRUE(w->IsDisposed()) << "windows go with their scene";
}

TEST_F(WindowManagerTest, LevelWithoutRootIsLogged) {
  // The cast produces a level that has no root. The lookup returns null and logs the number
  // instead of throwing, while a known level still resolves.
  EXPECT_EQ(fw::UIRootHelper::GetTargetRoot(&RootScene(), static_cast<fw::UILevel>(9)), nullptr);
  EXPECT_TRUE(logs.Error("uiroot type is error: 9"));
  EXPECT_NE(fw::UIRootHelper::GetTargetRoot(&RootScene(), fw::UILevel::Login), nullptr);
}

}  // namespace
}  // namespace ui_test
