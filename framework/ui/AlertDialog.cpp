/*
 * Shows a message box and reports how it was closed. The string overloads of ShowMessage pack
 * their arguments into a view model; OnNewDialogWindow then creates the window asynchronously, and
 * Show hands it the view model from which OnVmChange fills the widgets and arms the buttons. A
 * press travels from Button_OnClick to the view model's OnClick, which stores the result and runs
 * the callback, and then the window closes. A shared closed flag links the view model, the
 * window's dismissal listener and WaitForClosed.
 */
#include "framework/ui/AlertDialog.h"

#include "framework/async/AsyncErrors.h"
#include "framework/async/Executors.h"
#include "framework/kernel/Root.h"

namespace fw {

// ------------------------------------------------------------------------------ AlertDialogVM
AlertDialogVM::AlertDialogVM() {
  Closed = AllocateObservableProperty<bool>(false);
  CanceledOnTouchOutside = AllocateObservableProperty<bool>(true);
  CancelButtonText = AllocateObservable<ObservableProperty<std::string>>();
  ConfirmButtonText = AllocateObservable<ObservableProperty<std::string>>();
  NeutralButtonText = AllocateObservable<ObservableProperty<std::string>>();
  Message = AllocateObservable<ObservableProperty<std::string>>();
  Title = AllocateObservable<ObservableProperty<std::string>>();
}

void AlertDialogVM::OnClick(int which) {
  // Stored before Click runs, so the callback can already read it through Result().
  result_ = which;
  // A throwing callback must not leave waiters hanging, so the flag and Closed are set either way.
  try {
    if (Click) Click(which);
  } catch (...) {
  }
  *closedFlag_ = true;
  Closed->SetValue(true);
}

// -------------------------------------------------------------------------- AlertDialogWindow
namespace {

// The first node below `root` (depth first, inactive ones included) with that name.
host::Node* FindByName(host::Node* root, const std::string& name) {
  if (root == nullptr) return nullptr;
  // The name of root itself is not tested. A child's whole subtree is searched before its next
  // sibling, so a match nested in the first child wins over a direct second child.
  for (const auto& child : root->children()) {
    if (child->name() == name) return child.get();
    if (host::Node* found = FindByName(child.get(), name)) return found;
  }
  return nullptr;
}

}  // namespace

void AlertDialogWindow::OnCreated() {
  host::Node* node = GameObject();
  // T comes from the type of the reference passed in; a missing node or component leaves that
  // reference empty.
  auto find = [node]<typename T>(const char* name, host::ComponentRef<T>& out) {
    host::Node* n = FindByName(node, name);
    out = n != nullptr ? n->GetComponent<T>() : nullptr;
  };
  find("Title", title_);
  find("Message", message_);
  find("ConfirmButton", confirm_);
  find("NeutralButton", neutral_);
  find("CancelButton", cancel_);
  find("OutsideButton", outside_);
  Window::OnCreated();
}

void AlertDialogWindow::ArmButton(host::Button* button, const std::string& text, int which) {
  if (button == nullptr) return;
  // Empty text means the button is not offered: it is hidden and gets no listener.
  if (text.empty()) {
    button->node()->SetActive(false);
    return;
  }
  button->node()->SetActive(true);
  // The listener holds a handle, so a press after the window has gone does nothing.
  EntityRef<AlertDialogWindow> self(this);
  button->onClick().AddListener([self, which] {
    if (auto* w = self.Get()) w->Button_OnClick(which);
  });
  if (auto* label = button->node()->GetComponentInChildren<host::Text>(true)) label->SetText(text);
}

void AlertDialogWindow::OnVmChange() {
  // A view model of another type leaves vm_ null and the widgets untouched.
  vm_ = std::dynamic_pointer_cast<AlertDialogVM>(viewModel_);
  if (!vm_) return;
  auto show = [](host::Text* widget, const std::string& text) {
    if (widget == nullptr) return;
    widget->node()->SetActive(!text.empty());
    if (!text.empty()) widget->SetText(text);
  };
  show(Message(), vm_->Message->Value());
  show(Title(), vm_->Title->Value());
  ArmButton(ConfirmButton(), vm_->ConfirmButtonText->Value(), AlertDialog::BUTTON_POSITIVE);
  ArmButton(CancelButton(), vm_->CancelButtonText->Value(), AlertDialog::BUTTON_NEGATIVE);
  ArmButton(NeutralButton(), vm_->NeutralButtonText->Value(), AlertDialog::BUTTON_NEUTRAL);
  canceledOnTouchOutside_ = vm_->CanceledOnTouchOutside->Value();
  if (canceledOnTouchOutside_ && OutsideButton() != nullptr) {
    host::Button* outside = OutsideButton();
    outside->node()->SetActive(true);
    outside->SetInteractable(true);
    EntityRef<AlertDialogWindow> self(this);
    outside->onClick().AddListener([self] {
      // A touch outside reports -1, the same as the cancel button, so Click cannot tell them
      // apart.
      if (auto* w = self.Get()) w->Button_OnClick(AlertDialog::BUTTON_NEGATIVE);
    });
  }
}

void AlertDialogWindow::Button_OnClick(int which) {
  // The callback may release the last other reference to this window; this one keeps it alive
  // until Close returns.
  auto keep = Shared<AlertDialogWindow>();
  try {
    if (vm_) vm_->OnClick(which);
  } catch (...) {
  }
  Close();
}

// -------------------------------------------------------------------------------- AlertDialog
namespace {

UIComponent* RootUI() {
  Scene* root = SceneHelper::RootScene();
  return root != nullptr ? root->GetComponent<UIComponent>() : nullptr;
}

// All five texts are strings, so a swapped pair still compiles; the order here is message, title,
// confirm, neutral, cancel.
std::shared_ptr<AlertDialogVM> MakeVm(const std::string& message, const std::string& title,
                                      const std::string& confirm, const std::string& neutral,
                                      const std::string& cancel, bool outside, std::function<void(int)> click) {
  auto vm = std::make_shared<AlertDialogVM>();
  vm->Message->SetValue(message);
  vm->Title->SetValue(title);
  vm->ConfirmButtonText->SetValue(confirm);
  vm->NeutralButtonText->SetValue(neutral);
  vm->CancelButtonText->SetValue(cancel);
  vm->CanceledOnTouchOutside->SetValue(outside);
  vm->Click = std::move(click);
  return vm;
}

// Creates a dialog window on the root scene's UIComponent and completes with what `show` makes
// of it. With `cleanUp` a failure is logged and a half-made window closed; without, it only
// fails the result.
template <typename T, typename Show>
std::shared_ptr<IAsyncResult<T>> OnNewDialogWindow(bool cleanUp, Show show) {
  auto result = AsyncResult<T>::Create("ShowMessage", false, true);
  UIComponent* ui = RootUI();
  if (ui == nullptr) {
    result->SetException(std::make_exception_ptr(InvalidOperationError("the root scene has no UIComponent")));
    return result;
  }
  auto fail = [result, cleanUp](std::exception_ptr error) {
    if (cleanUp) Log::Error(FullErrorText(error));
    result->SetException(error);
  };
  try {
    // Creation may fail at once or later: a throw here and an error in the callback both end in
    // fail, so callers need to look only at the result.
    ui->CreateWindow<AlertDialogWindow>(nullptr)->Callbackable()->OnCallback(
        [result, cleanUp, fail, show](UIComponent::CreateResult<AlertDialogWindow>& done) {
          if (auto error = done.Exception()) {
            fail(error);
            return;
          }
          auto window = done.Result();
          try {
            result->SetResult(show(window));
          } catch (...) {
            if (cleanUp && window && !window->IsDisposed()) window->Close();
            fail(std::current_exception());
          }
        });
  } catch (...) {
    fail(std::current_exception());
  }
  return result;
}

}  // namespace

void AlertDialog::Show() {
  // The view model, the dismissal listener and the content view are all in place before the window
  // is shown; a window dismissed before the listener was added would leave the flag unset.
  window_->SetVm(viewModel_);
  // A dialog closed without a press (its window closed by someone else) has closed as well.
  std::weak_ptr<bool> flag = viewModel_->ClosedFlag();
  window_->OnDismissed().AddListener([flag](Window*) {
    if (auto f = flag.lock()) *f = true;
  });
  if (contentWindow_) contentWindow_->AddSubView(*window_);
  window_->Show(false);
}

std::shared_ptr<host::YieldInstruction> AlertDialog::WaitForClosed() {
  // Capturing the flag rather than the dialog lets the wait outlive both the dialog handle and its
  // view model.
  std::shared_ptr<bool> flag = viewModel_->ClosedFlag();
  return Executors::WaitWhile([flag] { return !*flag; });
}

AlertDialog::DialogResult AlertDialog::ShowMessage(const std::string& message, const std::string& title,
                                                   const std::string& buttonText, std::function<void(int)> clickCallback) {
  // buttonText becomes the confirm button, so a press reports 1; the empty neutral and cancel
  // texts hide their buttons, and false means no listener is added for outside touches.
  return ShowMessage(message, title, buttonText, std::string(), std::string(), false, std::move(clickCallback));
}

AlertDialog::DialogResult AlertDialog::ShowMessage(const std::string& message, const std::string& title,
                                                   const std::string& confirmButtonText,
                                                   const std::string& neutralButtonText,
                                                   const std::string& cancelButtonText, bool canceledOnTouchOutside,
                                                   std::function<void(int)> clickCallback) {
  return ShowMessage(MakeVm(message, title, confirmButtonText, neutralButtonText, cancelButtonText,
                            canceledOnTouchOutside, std::move(clickCallback)));
}

std::shared_ptr<IAsyncResult<std::shared_ptr<AlertDialogWindow>>> AlertDialog::ShowMessage(
    std::shared_ptr<Window> contentWindow, const std::string& title, const std::string& neutralButtonText,
    const std::string& cancelButtonText, const std::string& confirmButtonText, bool canceledOnTouchOutside,
    std::function<void(int)> clickCallback) {
  // This overload takes neutral, cancel, confirm, whereas MakeVm wants confirm, neutral, cancel.
  // The empty message hides the message widget.
  auto vm = MakeVm(std::string(), title, confirmButtonText, neutralButtonText, cancelButtonText,
                   canceledOnTouchOutside, std::move(clickCallback));
  return OnNewDialogWindow<std::shared_ptr<AlertDialogWindow>>(
      false, [vm, contentWindow](const std::shared_ptr<AlertDialogWindow>& window) {
        // The handle may die at the end of this lambda: the listener added by Show captures only
        // the flag, and the caller receives the window.
        AlertDialog dialog(window, contentWindow, vm);
        dialog.Show();
        return window;
      });
}

AlertDialog::DialogResult AlertDialog::ShowMessage(std::shared_ptr<AlertDialogVM> viewModel) {
  return OnNewDialogWindow<std::shared_ptr<AlertDialog>>(
      true, [viewModel](const std::shared_ptr<AlertDialogWindow>& window) {
        auto dialog = std::make_shared<AlertDialog>(window, viewModel);
        dialog->Show();
        return dialog;
      });
}

}  // namespace fw
