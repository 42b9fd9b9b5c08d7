/*
 * Keeps a chosen index in step with the caption widgets and builds the popup list from fresh nodes
 * on each opening. A click or submit runs Show, which hangs a blocker and a list under the root
 * canvas; a click on a row runs Hide and then Set, which refreshes the caption and raises the
 * event. The handles list_ and blocker_ are the open state: Show fills them, Hide destroys what
 * they name and empties them.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace host {

// The copy starts closed; if it kept the handles, its Hide would destroy the list that the
// original had opened.
std::shared_ptr<Component> Dropdown::Clone() const {
  auto d = std::make_shared<Dropdown>(*this);
  d->list_ = NodeRef();
  d->blocker_ = NodeRef();
  return d;
}

// The refresh matters when value_ had no option to show before: the first text added to an empty
// dropdown at value 0 appears in the caption at once.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& opts) {
  options_.insert(options_.end(), opts.begin(), opts.end());
  RefreshShownValue();
}

// Goes back to index 0 without raising onValueChanged_, since value_ is written here and not
// through Set.
void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

// With three options a v of 7 becomes 2 and -1 becomes 0; with no options v is stored as given.
// The comparison follows the clamp, so a request that lands on the current index neither refreshes
// nor notifies.
void Dropdown::Set(int v, bool notify) {
  if (!options_.empty()) v = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options_.size())
                            ? &options_[static_cast<std::size_t>(value_)]
                            : nullptr;
  if (TextGraphic* t = captionText.Get()) t->SetText(o != nullptr ? o->text : std::string());
  if (Image* img = captionImage.Get()) {
    img->SetSprite(o != nullptr ? o->image : nullptr);
    img->SetEnabled(o != nullptr && o->image != nullptr);
  }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button == InputButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnDisable() {
  // The list hangs under the root canvas, not under this node, so disabling the dropdown would not
  // take it along.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Show() {
  if (!IsActive() || !IsInteractable() || IsExpanded() || node() == nullptr) return;
  Canvas* canvas = node()->GetComponentInParent<Canvas>();
  if (canvas == nullptr) return;
  Node* root = canvas->rootCanvas()->node();
  // A full-screen blocker under the list closes it on a click elsewhere.
  auto blocker = Node::Create("Blocker", root, true);
  auto* bc = blocker->AddComponent<Canvas>();
  bc->overrideSorting = true;
  bc->sortingOrder = 29999;
  blocker->AddComponent<GraphicRaycaster>();
  auto* brt = blocker->rectTransform();
  brt->SetAnchorMin({0, 0});
  brt->SetAnchorMax({1, 1});
  brt->SetSizeDelta({0, 0});
  auto* bimg = blocker->AddComponent<Image>();
  // Invisible, but still a graphic for the blocker's raycaster to hit.
  bimg->SetColor(Color::clear());
  auto* bbtn = blocker->AddComponent<Button>();
  bbtn->transition = Selectable::Transition::None;
  ComponentRef<Dropdown> self(this);
  bbtn->onClick().AddListener([self] {
    if (Dropdown* d = self.Get()) d->Hide();
  });
  blocker_ = NodeRef(blocker);

  // The list hangs under the root canvas (no mask of the dropdown's parents clips it), placed
  // below the dropdown's lower edge with its width.
  auto list = Node::Create("Dropdown List", root, true);
  auto* lc = list->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingOrder = 30000;
  list->AddComponent<GraphicRaycaster>();
  auto* lrt = list->rectTransform();
  Vector3 corners[4];
  node()->rectTransform()->GetWorldCorners(corners);
  Transform* rootT = root->transform();
  Vector3 lowLeft = rootT->InverseTransformPoint(corners[0]);
  Vector3 lowRight = rootT->InverseTransformPoint(corners[3]);
  lrt->SetAnchorMin({0.5f, 0.5f});
  lrt->SetAnchorMax({0.5f, 0.5f});
  // The top-middle pivot is put on the midpoint of the dropdown's lower edge, so the list grows
  // downwards: three rows of 40 make it 120 high, with row 2 starting at -80.
  lrt->SetPivot({0.5f, 1.0f});
  lrt->SetSizeDelta({lowRight.x - lowLeft.x, itemHeight * static_cast<float>(options_.size())});
  lrt->SetLocalPosition((lowLeft + lowRight) * 0.5f);
  list->AddComponent<Image>()->SetColor(listColor);
  for (std::size_t i = 0; i < options_.size(); ++i) {
    auto item = Node::Create("Item " + std::to_string(i) + ": " + options_[i].text, list.get(), true);
    auto* irt = item->rectTransform();
    irt->SetAnchorMin({0, 1});
    irt->SetAnchorMax({1, 1});
    irt->SetPivot({0.5f, 1.0f});
    irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    irt->SetSizeDelta({0, itemHeight});
    auto* bg = item->AddComponent<Image>();
    bg->SetColor(static_cast<int>(i) == value_ ? Color(0.85f, 0.9f, 1.0f, 1.0f) : listColor);
    auto* btn = item->AddComponent<Button>();
    const int index = static_cast<int>(i);
    btn->onClick().AddListener([self, index] {
      if (Dropdown* d = self.Get()) {
        // Closing first means onValueChanged_ listeners find the dropdown collapsed.
        d->Hide();
        d->SetValue(index);
      }
    });
    auto label = Node::Create("Item Label", item.get(), true);
    auto* lrt2 = label->rectTransform();
    lrt2->SetAnchorMin({0, 0});
    lrt2->SetAnchorMax({1, 1});
    lrt2->SetSizeDelta({-20, 0});
    auto* t = label->AddComponent<Text>();
    t->SetText(options_[i].text);
    t->SetFontSize(itemFontSize);
    t->SetColor(itemTextColor);
    t->SetAlignment(TextAnchor::MiddleLeft);
    t->raycastTarget = false;
  }
  list_ = NodeRef(list);
}

void Dropdown::Hide() {
  if (Node* l = list_.Get()) Destroy(l);
  if (Node* b = blocker_.Get()) Destroy(b);
  list_ = NodeRef();
  blocker_ = NodeRef();
}

// The list_ and blocker_ handles need no mapping because Clone empties them.
void Dropdown::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  if (auto* t = captionText.Get()) captionText = ComponentRef<TextGraphic>(map.MapComponent(t));
  if (auto* i = captionImage.Get()) captionImage = ComponentRef<Image>(map.MapComponent(i));
}

}  // namespace host
