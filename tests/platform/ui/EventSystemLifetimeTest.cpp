#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace host::ui_testing {
namespace {

class EventSystemLifetimeTest : public UiTest {};

// A handler that starts the toolkit afresh (a "restart" button) resets the pointer records the
// routing is in the middle of using.
TEST_F(EventSystemLifetimeTest, AClickThatReinstallsTheToolkitLeavesTheRoutingSafe) {
  Node* canvas = MakeCanvas();
  Node* box = Child(canvas, "Box", {100, 100});
  box->AddComponent<Image>();
  int clicks = 0;
  box->AddComponent<Button>()->onClick().AddListener([&] {
    ++clicks;
    UISystem::Install();
  });
  Frame();
  Click(At(0, 0));
  Click(At(0, 0));
  EXPECT_EQ(clicks, 2);
}

// The renderer the toolkit draws into may go first (a back end closed before the toolkit): the
// toolkit must not reach the renderer that is gone, and still draws into a new one.
TEST_F(EventSystemLifetimeTest, TheToolkitOutlivesTheRendererItDrewInto) {
  auto first = std::make_unique<RenderHost>(CreateHeadlessBackend(64, 64));
  UISystem::Install(&first->renderer());
  first.reset();
  UISystem::Uninstall();
  auto second = std::make_unique<RenderHost>(CreateHeadlessBackend(64, 64));
  UISystem::Install(&second->renderer());
  UISystem::Install(&second->renderer());  // a reinstall takes its overlay off the live renderer
  second.reset();
  UISystem::Install();
}

}  // namespace
}  // namespace host::ui_testing
