/*
 * Builds canvases and stretched children through the host's UI nodes; callers add their own
 * graphics to the nodes returned.
 */
#include "game/app/OverlayNodes.h"

#include "platform/ui/Canvas.h"

namespace game {

std::shared_ptr<host::Node> MakeOverlayCanvas(const char* name, int sortingOrder) {
  auto root = host::Node::CreateUI(name);
  root->AddComponent<host::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = root->AddComponent<host::CanvasScaler>();
  scaler->uiScaleMode = host::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {720, 1280};
  return root;
}

std::shared_ptr<host::Node> MakeStretched(host::Node& parent, const char* name, host::Vector2 min, host::Vector2 max,
                                          float inset) {
  auto node = host::Node::Create(name, &parent, true);
  node->rectTransform()->SetAnchorMin(min);
  node->rectTransform()->SetAnchorMax(max);
  // With stretched anchors the size is relative to the anchored area: an inset of 10 gives -20 on
  // each axis, 10 for either side.
  node->rectTransform()->SetSizeDelta({-2 * inset, -2 * inset});
  return node;
}

}  // namespace game
