/*
 * Builds the demo ad placeholder as a tree of UI nodes: a root canvas, a tinted panel, a title
 * and, for a full-screen ad, a close button. The presenter hands back a function that removes the
 * tree, and the button calls that same function before it reports closing. A banner gets no
 * button, so its `closed` callback goes unused and the strip stays up until the caller takes it
 * down.
 */
#include <memory>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/services/DesktopAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace host {
namespace {

// Pins all four edges to the parent with no margin, so the node follows the parent's size.
Node* Stretch(Node* node) {
  auto* rect = node->rectTransform();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  return node;
}

Text* Label(Node* parent, const std::string& name, const std::string& text, int size, Color color) {
  auto node = Node::Create(name, parent, true);
  Stretch(node.get());
  auto* label = node->AddComponent<Text>();
  label->SetFont(Font::DefaultBold());
  label->SetFontSize(size);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetColor(color);
  label->raycastTarget = false;
  label->SetText(text);
  return label;
}

}  // namespace

DemoAdPresenter UiDemoAdPresenter() {
  return [](const std::string& title, bool banner, std::function<void()> closed) -> std::function<void()> {
    auto root = Node::CreateUI(banner ? "DemoBanner" : "DemoAd");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 32000;  // above every window
    root->AddComponent<GraphicRaycaster>();

    auto panel = Node::Create("Panel", root.get(), true);
    auto* rect = panel->rectTransform();
    if (banner) {
      // Both anchors lie on the bottom edge, so the width follows the parent and the height is the
      // 120 of SizeDelta.
      rect->SetAnchorMin({0, 0});
      rect->SetAnchorMax({1, 0});
      rect->SetSizeDelta({0, 120});
      rect->SetAnchoredPosition({0, 60});
    } else {
      Stretch(panel.get());
    }
    panel->AddComponent<Image>()->SetColor(Color(0.13f, 0.14f, 0.18f, banner ? 0.9f : 0.96f));
    Label(panel.get(), "Title", title, banner ? 28 : 40, Color(1.0f, 0.85f, 0.3f, 1.0f));

    // Weak, so the returned function does not keep the tree alive and does nothing once the root
    // is gone or destroyed.
    std::weak_ptr<Node> weakRoot = root;
    auto takeDown = [weakRoot] {
      if (auto node = weakRoot.lock(); node && !node->IsDestroyed()) {
        Destroy(node.get());
      }
    };
    if (!banner) {
      auto button = Node::Create("Close", panel.get(), true);
      auto* buttonRect = button->rectTransform();
      buttonRect->SetAnchorMin({0.5f, 0});
      buttonRect->SetAnchorMax({0.5f, 0});
      buttonRect->SetSizeDelta({320, 112});
      buttonRect->SetAnchoredPosition({0, 200});
      button->AddComponent<Image>()->SetColor(Color(0.95f, 0.95f, 0.97f, 1.0f));
      Label(button.get(), "Label", "Close", 40, Color(0.13f, 0.14f, 0.18f, 1.0f));
      // Shared by the copies of the listener; a second click before the button goes away finds it
      // true and reports nothing.
      auto done = std::make_shared<bool>(false);
      button->AddComponent<Button>()->onClick().AddListener([takeDown, closed, done] {
        if (*done) {
          return;
        }
        *done = true;
        takeDown();
        if (closed) {
          closed();
        }
      });
    }
    return takeDown;
  };
}

}  // namespace host
