// The alert dialog and the toasts with their templates from content/.

#include "framework/ui/AlertDialog.h"

#include "WindowFixture.h"
#include "framework/ui/Toast.h"
#include "platform/core/Coroutine.h"

namespace ui_test {
namespace {

class DialogTest : public WindowTest {
 protected:
  std::shared_ptr<fw::AlertDialog> Show(fw::AlertDialog::DialogResult r) {
    EXPECT_TRUE(FramesUntil([&] { return r->IsDone(); }));
    EXPECT_FALSE(r->Exception()) << fw::FullErrorText(r->Exception());
    return r->IsDone() && !r->Exception() ? r->Result() : nullptr;
  }
};

TEST_F(DialogTest, ConfirmOnlyDialogReportsThePressAndCloses) {
  std::vector<int> clicks;
  auto dialog = Show(fw::AlertDialog::ShowMessage("Saved.", "Done", "OK", [&](int which) { clicks.push_back(which); }));
  ASSERT_TRUE(dialog);
  auto window = dialog->GetWindow();
  EXPECT_TRUE(window->Visibility());
  EXPECT_EQ(window->GetUILevel(), fw::UILevel::Pop);
  EXPECT_EQ(window->Message()->text(), "Saved.");
  EXPECT_TRUE(window->ConfirmButton()->node()->activeSelf());
  EXPECT_FALSE(window->CancelButton()->node()->activeSelf()) << "no text, no button";
  EXPECT_FALSE(window->OutsideButton()->node()->activeSelf()) << "the one-button form never arms the outside";
  Screenshot("alert_dialog.png");

  Click(ScreenCenter(*window->ConfirmButton()->node()));
  EXPECT_EQ(clicks, std::vector<int>{fw::AlertDialog::BUTTON_POSITIVE});
  EXPECT_TRUE(window->IsDisposed());
  EXPECT_EQ(dialog->ViewModel()->Result(), 1);
  EXPECT_TRUE(dialog->ViewModel()->IsClosed());
}

TEST_F(DialogTest, OutsideTouchCancelsAndAThrowingCallbackStillCloses) {
  auto dialog = Show(fw::AlertDialog::ShowMessage("Leave?", "Quit", "Yes", "", "No", true, [](int) {
    throw std::runtime_error("callback failed");
  }));
  ASSERT_TRUE(dialog);
  auto window = dialog->GetWindow();
  ASSERT_TRUE(window->OutsideButton()->node()->activeSelf());
  Click({10, 10});  // the corner, outside the panel
  EXPECT_TRUE(window->IsDisposed()) << "a failing callback does not keep the dialog open";
  EXPECT_EQ(dialog->ViewModel()->Result(), fw::AlertDialog::BUTTON_NEGATIVE);
}

TEST_F(DialogTest, WaitForClosedEndsWhenTheDialogCloses) {
  auto dialog = Show(fw::AlertDialog::ShowMessage("Wait", "", "OK", nullptr));
  ASSERT_TRUE(dialog);
  bool waited = false;
  auto routine = [](std::shared_ptr<host::YieldInstruction> wait, bool* out) -> host::Routine {
    co_yield wait;
    *out = true;
  };
  fw::Executors::RunOnCoroutineNoReturn(routine(dialog->WaitForClosed(), &waited).Share());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(waited);
  dialog->Cancel();
  for (int i = 0; i < 5 && !waited; ++i) Frame();
  EXPECT_TRUE(waited) << "the wait ends although the view model's observables went back to the pool";

  // Closed by someone else, without a press: the wait ends too.
  auto other = Show(fw::AlertDialog::ShowMessage("Wait", "", "OK", nullptr));
  bool waited2 = false;
  fw::Executors::RunOnCoroutineNoReturn(routine(other->WaitForClosed(), &waited2).Share());
  ui->CloseAll();
  for (int i = 0; i < 5 && !waited2; ++i) Frame();
  EXPECT_TRUE(waited2);
}

TEST_F(DialogTest, ToastsShareOneContainerAndLeaveNothingBehind) {
  int called = 0;
  auto a = fw::Toast::Show("first", 40, 0.5f, false, [&] { ++called; });
  auto b = fw::Toast::Show("second", 40, 0.5f, true, [&] {
    ++called;
    throw std::runtime_error("ignored");
  });
  ASSERT_TRUE(FramesUntil([&] { return a->IsDone() && b->IsDone(); }));
  ASSERT_FALSE(a->Exception()) << fw::FullErrorText(a->Exception());
  ASSERT_FALSE(b->Exception()) << fw::FullErrorText(b->Exception());
  auto* content = fw::Toast::Content();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->SubViews().size(), 2u);
  EXPECT_EQ(a->Result()->Text()->text(), "first");
  Screenshot("toasts.png");
  const float startY = b->Result()->GameObject()->transform()->position().y;

  for (int i = 0; i < 40; ++i) Frame(1.0f / 60.0f);  // past the duration: the plain toast has gone
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(a->Result()->IsDisposed());
  host::Node* flying = b->Result()->GameObject();
  ASSERT_NE(flying, nullptr);
  EXPECT_GT(flying->transform()->position().y, startY) << "the second one flies up";
  for (int i = 0; i < 80; ++i) Frame(1.0f / 60.0f);
  EXPECT_EQ(called, 2);
  EXPECT_TRUE(content->SubViews().empty());
  EXPECT_EQ(ui->ShowedViews(fw::UILevel::Pop).size(), 1u) << "only the container stays on the layer";

  // A closed container is freed (nothing static keeps it) and remade by the next toast.
  std::weak_ptr<fw::ToastContent> closed = content->Shared<fw::ToastContent>();
  content->Close();
  a.reset();
  b.reset();
  Frame();
  EXPECT_TRUE(closed.expired()) << "the closed container is still held";
  auto c = fw::Toast::Show("again", 40, 0.1f, false, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return c->IsDone(); }));
  EXPECT_FALSE(c->Exception());
  EXPECT_NE(fw::Toast::Content(), nullptr);
  EXPECT_FALSE(fw::Toast::Content()->IsDisposed());
}

}  // namespace
}  // namespace ui_test
