// Which window of a layer is active after the top one is hidden.

#include "WindowFixture.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/Window.h"

namespace ui_test {
namespace {

class PlainWindow : public fw::Window {
 protected:
  void OnVmChange() override {}
};
// Two distinct types over one template, so both windows can be open together and be told apart.
class LowerWindow : public PlainWindow {};
class UpperWindow : public PlainWindow {};

const char* kPlain = R"({
  "name": "Plain", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": "#808080"}}]
})";

class WindowActivationTest : public WindowTest {
 protected:
  void RegisterTypes(fw::TypeList& types) override {
    types.Add<LowerWindow>(fw::UIAttribute("Assets/Res/Test/Plain.prefab", true, false, true))
        .Add<UpperWindow>(fw::UIAttribute("Assets/Res/Test/Plain.prefab", true, false, true));
  }
  void ExtraContent(const fs::path& res) override { WriteFile(res / "Test" / "Plain.prefab", kPlain); }
};

TEST_F(WindowActivationTest, HidingTheTopWindowActivatesTheVisibleOneBeneath) {
  auto lower = Await<LowerWindow>(ui->CreateWindow<LowerWindow>(nullptr));
  auto upper = Await<UpperWindow>(ui->CreateWindow<UpperWindow>(nullptr));
  ASSERT_TRUE(lower && upper);
  // No frame runs anywhere between the calls and checks below, so activation has to change hands
  // inside Show and Hide themselves.
  lower->Show(true);
  upper->Show(true);
  EXPECT_TRUE(upper->Activated());
  EXPECT_FALSE(lower->Activated()) << "a window shown above passivates the one beneath";

  // Hiding has to update both windows: the upper one gives up activation, and the lower one gains
  // it without being shown again.
  upper->Hide(true);
  EXPECT_FALSE(upper->Activated());
  EXPECT_TRUE(lower->Activated()) << "the window left on top takes input again";

  // The way back matters too: the lower window was reactivated a moment ago and must lose that
  // state when the upper one returns.
  upper->Show(true);
  EXPECT_TRUE(upper->Activated());
  EXPECT_FALSE(lower->Activated());
}

}  // namespace
}  // namespace ui_test
