#include <string>
#include <vector>

#include "UiFixture.h"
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

}  // namespace
}  // namespace host::ui_testing
