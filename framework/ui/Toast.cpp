/*
 * Shows short messages as items inside one shared container window. The static Show finds or
 * creates the container, shows it, adds an item view and wraps that in a Toast, passing errors
 * from these steps into the returned result. The Toast then fills in the text and starts a
 * coroutine that waits, optionally floats the item upward while fading it, and ends in Cancel,
 * which removes the item and runs the caller's callback.
 */
#include "framework/ui/Toast.h"

#include "framework/async/Executors.h"
#include "framework/kernel/Root.h"
#include "platform/core/Application.h"

namespace fw {

namespace {

std::weak_ptr<ToastContent>& SharedContent() {
  // Weak, so this reference does not keep a closed container alive; whoever uses it has to lock it
  // first.
  static std::weak_ptr<ToastContent> content;
  return content;
}

bool ContentAlive() {
  auto content = SharedContent().lock();
  // A container can still be referenced after it was disposed or lost its node, so a successful
  // lock alone is not enough.
  return content && !content->IsDisposed() && content->GameObject() != nullptr;
}

}  // namespace

void ToastWindow::OnCreated() {
  if (host::Node* node = GameObject()) {
    text_ = node->GetComponentInChildren<host::Text>(true);
    layoutElement_ = node->GetComponent<host::LayoutElement>();
  }
  Window::OnCreated();
}

// The temporary lock ends with this statement, so the returned pointer lasts only as long as the
// container's other owners keep it.
ToastContent* Toast::Content() { return ContentAlive() ? SharedContent().lock().get() : nullptr; }

Toast::Toast(std::shared_ptr<ToastWindow> window, std::string text, int fontSize, float duration, bool fly,
             std::function<void()> callback, bool autoHide)
    : duration_(duration),
      text_(std::move(text)),
      window_(std::move(window)),
      callback_(std::move(callback)),
      autoHide_(autoHide),
      fontSize_(fontSize),
      fly_(fly) {}

std::shared_ptr<IAsyncResult<std::shared_ptr<ToastWindow>>> Toast::Show(const std::string& text, int fontSize,
                                                                        float duration, bool fly,
                                                                        std::function<void()> callback) {
  using Item = std::shared_ptr<ToastWindow>;
  auto result = AsyncResult<Item>::Create("Show", false, true);
  auto fail = [result](std::exception_ptr e) {
    // A result completes once. If something throws after SetResult, the catch ends up here and the
    // finished result is left as it is.
    if (!result->IsDone()) result->SetException(std::move(e));
  };
  // Step 3 onwards, once the container is there and shown.
  auto addItem = [result, fail, text, fontSize, duration, fly, callback](std::shared_ptr<ToastContent> content) {
    // Captures by copy because the callback can run after Show has returned and its arguments are
    // gone.
    content->AddSubView<ToastWindow>(nullptr)->Callbackable()->OnCallback([=](IAsyncResult<Item>& done) {
      if (auto error = done.Exception()) return fail(error);
      Item item = done.Result();
      if (!item) return fail(std::make_exception_ptr(FileNotFoundError("Not found the \"ToastView\".")));
      try {
        auto toast = std::make_shared<Toast>(item, text, fontSize, duration, fly, callback, true);
        toast->Show();
        result->SetResult(item);
      } catch (...) {
        fail(std::current_exception());
      }
    });
  };
  auto showContent = [fail, addItem](std::shared_ptr<ToastContent> content) {
    try {
      // Captures content so the container stays alive until its own show step has finished.
      content->Show(false)->Callbackable()->OnCallback([fail, addItem, content](IAsyncResult<>& shown) {
        if (auto error = shown.Exception()) return fail(error);
        addItem(content);
      });
    } catch (...) {
      fail(std::current_exception());
    }
  };
  try {
    if (ContentAlive()) {
      showContent(SharedContent().lock());
      return result;
    }
    // Toasts asked for while the container loads wait for that one container. Held weakly: a
    // finished creation must not keep its container alive after it closes.
    static std::weak_ptr<UIComponent::CreateResult<ToastContent>> loading;
    auto pending = loading.lock();
    // Reaching this point means no container is usable, so a finished creation is of no help and a
    // new one starts. If three toasts are requested during one load, the first creates the
    // container and the other two attach to the same pending result.
    if (!pending || pending->IsDone()) {
      Scene* root = SceneHelper::RootScene();
      auto* ui = root != nullptr ? root->GetComponent<UIComponent>() : nullptr;
      // The catch below turns this into a failed result, so the caller learns of it there and not
      // through an exception.
      if (ui == nullptr) throw InvalidOperationError("the root scene has no UIComponent");
      pending = ui->CreateWindow<ToastContent>(nullptr);
      loading = pending;
    }
    pending->Callbackable()->OnCallback(
        [fail, showContent](UIComponent::CreateResult<ToastContent>& done) {
          if (auto error = done.Exception()) return fail(error);
          // Published before the item is added, so a further Show finds this container and does
          // not create another.
          SharedContent() = done.Result();
          showContent(done.Result());
        });
  } catch (...) {
    fail(std::current_exception());
  }
  return result;
}

void Toast::Show() {
  host::Node* node = window_->GameObject();
  canvasGroup_ = node != nullptr ? node->GetOrAddComponent<host::CanvasGroup>() : nullptr;
  window_->Show(false);
  if (host::Text* text = window_->Text()) {
    text->SetText(text_);
    text->SetFontSize(fontSize_);
  }
  // Without autoHide no timer starts, and the toast stays until something calls Cancel.
  if (autoHide_) Executors::RunOnCoroutineNoReturn(DelayDismiss(duration_).Share());
}

host::Routine Toast::DelayDismiss(float duration) {
  // Kept in the coroutine frame for the whole wait and fade, because the callback that created the
  // toast drops its own pointer on returning. It requires the toast to be owned by a shared_ptr,
  // which make_shared in Show provides.
  auto self = shared_from_this();
  co_yield host::WaitForSeconds(duration);
  float time = 0.0f;
  host::Node* node = window_->GameObject();
  if (node == nullptr) {
    Cancel();
    co_return;
  }
  float oldPosY = node->transform()->position().y;
  // Takes the item out of layout control first; otherwise the parent layout could put it back
  // while the loop below moves it.
  if (auto* element = window_->GetLayoutElement()) element->ignoreLayout_ = true;
  if (fly_) {
    while (time < flyTime) {
      time += host::Time::deltaTime();
      node = window_->GameObject();
      if (node == nullptr) break;
      // Opacity falls by one per second whatever flyTime is: after 0.4 seconds alpha is 0.6 and
      // the item has risen by 0.4 times flyDis.
      if (auto* group = canvasGroup_.Get()) group->alpha = 1.0f - time;
      host::Vector3 p = node->transform()->position();
      p.y = oldPosY + time * flyDis;
      node->transform()->SetPosition(p);
      co_yield nullptr;
    }
  }
  Cancel();
}

void Toast::Cancel() {
  if (!window_) return;
  // Emptying window_ before anything else makes a second or nested Cancel return at the check
  // above, so the window is closed and the callback run only once.
  auto window = std::move(window_);
  // The item leaves everything: the container's sub-views and the layer's window list as well
  // as the node, so a long run of toasts leaves nothing behind.
  if (auto content = SharedContent().lock(); content && !content->IsDisposed()) content->RemoveSubView(*window);
  // The window may already be disposed by now, and then it is not closed again.
  if (!window->IsDisposed()) window->Close();
  DoCallback();
}

void Toast::DoCallback() {
  // An exception from the caller's callback stops here, so it cannot break the dismiss coroutine;
  // an empty callback is skipped.
  try {
    if (callback_) callback_();
  } catch (...) {
  }
}

}  // namespace fw
