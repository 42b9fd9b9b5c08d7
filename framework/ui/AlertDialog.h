#pragma once

// The framework's modal message box: a title, a message and up to three buttons, optionally
// closed by a touch outside it. Sections: AlertDialogVM · AlertDialogWindow · AlertDialog.
//
// Lifetime: the window is made by the root scene's window manager and closes itself after the
// first press; AlertDialog is a plain handle that the caller keeps as long as it likes (its
// WaitForClosed ends when the dialog has closed, whichever way).

#include <functional>
#include <memory>
#include <string>

#include "framework/async/IAsyncResult.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "platform/core/Coroutine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace fw {

class AlertDialogVM : public ViewModel {
 public:
  AlertDialogVM();

  virtual int Result() const { return result_; }
  virtual void OnClick(int which);
  // True once the dialog has been closed; unlike Closed it survives the release of the view
  // model's pooled observables.
  bool IsClosed() const { return *closedFlag_; }
  const std::shared_ptr<bool>& ClosedFlag() const { return closedFlag_; }

  std::shared_ptr<ObservableProperty<bool>> Closed;
  std::shared_ptr<ObservableProperty<bool>> CanceledOnTouchOutside;
  std::shared_ptr<ObservableProperty<std::string>> CancelButtonText;
  std::shared_ptr<ObservableProperty<std::string>> ConfirmButtonText;
  std::shared_ptr<ObservableProperty<std::string>> NeutralButtonText;
  std::shared_ptr<ObservableProperty<std::string>> Message;
  std::shared_ptr<ObservableProperty<std::string>> Title;
  std::function<void(int)> Click;

 private:
  int result_ = 0;
  std::shared_ptr<bool> closedFlag_ = std::make_shared<bool>(false);
};

// Finds its widgets on its node by name: "Title", "Message", "ConfirmButton", "NeutralButton",
// "CancelButton" and "OutsideButton"; each is optional.
class AlertDialogWindow : public Window {
 public:
  fw::UILevel GetUILevel() const override { return UILevel::Pop; }
  bool CanceledOnTouchOutside() const { return canceledOnTouchOutside_; }
  virtual void Button_OnClick(int which);
  virtual void Cancel() { Button_OnClick(-1); }

  host::Text* Title() const { return title_.Get(); }
  host::Text* Message() const { return message_.Get(); }
  host::Button* ConfirmButton() const { return confirm_.Get(); }
  host::Button* NeutralButton() const { return neutral_.Get(); }
  host::Button* CancelButton() const { return cancel_.Get(); }
  host::Button* OutsideButton() const { return outside_.Get(); }

 protected:
  void OnCreated() override;
  void OnVmChange() override;

 private:
  void ArmButton(host::Button* button, const std::string& text, int which);

  host::ComponentRef<host::Text> title_, message_;
  host::ComponentRef<host::Button> confirm_, neutral_, cancel_, outside_;
  bool canceledOnTouchOutside_ = false;
  std::shared_ptr<AlertDialogVM> vm_;
};

class AlertDialog {
 public:
  static constexpr int BUTTON_POSITIVE = 1;
  static constexpr int BUTTON_NEGATIVE = -1;
  static constexpr int BUTTON_NEUTRAL = 0;

  AlertDialog(std::shared_ptr<AlertDialogWindow> window, std::shared_ptr<AlertDialogVM> viewModel)
      : AlertDialog(std::move(window), nullptr, std::move(viewModel)) {}
  AlertDialog(std::shared_ptr<AlertDialogWindow> window, std::shared_ptr<Window> contentWindow,
              std::shared_ptr<AlertDialogVM> viewModel)
      : window_(std::move(window)), contentWindow_(std::move(contentWindow)), viewModel_(std::move(viewModel)) {}
  virtual ~AlertDialog() = default;

  using DialogResult = std::shared_ptr<IAsyncResult<std::shared_ptr<AlertDialog>>>;

  static DialogResult ShowMessage(const std::string& message, const std::string& title, const std::string& buttonText,
                                  std::function<void(int)> clickCallback);
  static DialogResult ShowMessage(const std::string& message, const std::string& title,
                                  const std::string& confirmButtonText, const std::string& neutralButtonText,
                                  const std::string& cancelButtonText, bool canceledOnTouchOutside,
                                  std::function<void(int)> clickCallback);
  static std::shared_ptr<IAsyncResult<std::shared_ptr<AlertDialogWindow>>> ShowMessage(
      std::shared_ptr<Window> contentWindow, const std::string& title, const std::string& neutralButtonText,
      const std::string& cancelButtonText, const std::string& confirmButtonText, bool canceledOnTouchOutside,
      std::function<void(int)> clickCallback);
  static DialogResult ShowMessage(std::shared_ptr<AlertDialogVM> viewModel);

  const std::shared_ptr<AlertDialogWindow>& GetWindow() const { return window_; }
  const std::shared_ptr<AlertDialogVM>& ViewModel() const { return viewModel_; }
  void Show();
  void Cancel() {
    if (!window_->IsDisposed()) window_->Cancel();
  }
  // A wait instruction for host coroutines that ends once the dialog has closed.
  virtual std::shared_ptr<host::YieldInstruction> WaitForClosed();

 private:
  std::shared_ptr<AlertDialogWindow> window_;
  std::shared_ptr<Window> contentWindow_;
  std::shared_ptr<AlertDialogVM> viewModel_;
};

}  // namespace fw
