/*
 * Turns the UI's current draw batches into a flat list of texts and buttons, prints such a list,
 * and matches node paths by name. ReadScreen walks the batches in order, uses the helpers for each
 * item's path and window rectangle, and asks the UI's own hit test whether a press at a button's
 * centre arrives. The UI has y up and the items have y down, so coordinates are flipped on the way
 * out and flipped back for the hit test.
 */
#include "apps/drawgame/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Device.h"
#include "platform/core/Node.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace drawgame {

namespace {

// Climbs from the node to the root and puts each name in front, so the root comes first; a null
// node gives an empty path.
std::string NodePath(const host::Node* node) {
  std::string path;
  for (; node != nullptr; node = node->parent()) path = "/" + node->name() + path;
  return path;
}

// Window pixels (y down) of a point of the host's screen (y up).
int WindowX(float x) { return static_cast<int>(std::lround(x)); }
// The last row is height - 1, so on a screen 1280 high y = 0 becomes 1279 and y = 1279 becomes 0.
int WindowY(float y) { return static_cast<int>(std::lround(static_cast<float>(host::Screen::height()) - 1.0f - y)); }

void Place(const host::Node& node, ScreenItem& item) {
  host::Vector3 c[4];
  // Corners 0 and 2 are taken as bottom left and top right, so the box is exact only for a
  // rectangle that is not rotated.
  node.rectTransform()->GetWorldCorners(c);
  item.x = WindowX((c[0].x + c[2].x) * 0.5f);
  item.y = WindowY((c[0].y + c[2].y) * 0.5f);
  item.left = WindowX(c[0].x);
  item.right = WindowX(c[2].x);
  item.top = WindowY(c[2].y);
  item.bottom = WindowY(c[0].y);
}

}  // namespace

std::vector<ScreenItem> ReadScreen() {
  std::vector<ScreenItem> items;
  std::vector<const host::Selectable*> seen;
  auto& ui = host::UISystem::Get();
  for (const auto& batch : ui.batches()) {
    for (const auto& entry : batch.entries) {
      const host::Graphic* g = entry.graphic.get();
      if (g == nullptr || g->IsDestroyed() || g->node() == nullptr || entry.alpha <= 0.0f) continue;
      if (const auto* text = dynamic_cast<const host::Text*>(g); text != nullptr && entry.drawn && !text->text().empty()) {
        ScreenItem item;
        item.kind = ScreenItem::Kind::Text;
        item.path = NodePath(text->node());
        item.text = text->text();
        // WriteLayout prints one line an item, which a line break inside the text would split.
        std::replace(item.text.begin(), item.text.end(), '\n', ' ');
        Place(*text->node(), item);
        items.push_back(std::move(item));
      }
      // A text reaches this point too, so one graphic can yield both a text item and a button
      // item.
      if (!g->raycastTarget || !entry.blocksRaycasts) continue;
      const host::Selectable* button = nullptr;
      // The graphic that takes the press may be a label or picture below the button, so the
      // nearest Selectable is looked for from the node upwards.
      for (host::Node* n = g->node(); n != nullptr && button == nullptr; n = n->parent()) {
        button = n->GetComponent<host::Selectable>();
      }
      if (button == nullptr || !button->IsInteractable() || !button->IsActive()) continue;
      // Several graphics can lead to the same button; only the first one lists it.
      if (std::find(seen.begin(), seen.end(), button) != seen.end()) continue;
      seen.push_back(button);
      ScreenItem item;
      item.kind = ScreenItem::Kind::Button;
      item.path = NodePath(button->node());
      Place(*button->node(), item);
      const auto hits =
          ui.Raycast({static_cast<float>(item.x), static_cast<float>(host::Screen::height() - 1 - item.y)});
      if (!hits.empty()) {
        // Only the front hit counts, and a hit on a descendant of the button counts as the button.
        for (const host::Node* n = hits.front().node.Get(); n != nullptr && !item.reached; n = n->parent()) {
          item.reached = n == button->node();
        }
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

void WriteLayout(const std::vector<ScreenItem>& items, std::FILE* out) {
  for (const ScreenItem& item : items) {
    if (item.kind == ScreenItem::Kind::Button) {
      std::fprintf(out, "button %s %d %d %d %d %d %d %s\n", item.path.c_str(), item.x, item.y, item.left, item.top,
                   item.right, item.bottom, item.reached ? "pressable" : "covered");
    } else {
      std::fprintf(out, "text %s %d %d %s\n", item.path.c_str(), item.x, item.y, item.text.c_str());
    }
  }
}

// The slash test keeps the match to whole node names: "BtnSet" fits "/Root/BtnSet" but not
// "/Root/MyBtnSet". The strict size test comes first so that the index cannot wrap below zero.
bool PathNames(const std::string& path, const std::string& name) {
  return path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/';
}

}  // namespace drawgame
