/*
 * Sizes and places nodes by asking what they need and then dividing the room. LayoutRebuilder
 * lists a subtree and runs four passes: widths gathered from the leaves up, widths set from the
 * root down, then the same for heights. Heights come second because some, such as the rows of a
 * flexible grid, depend on the final width. Groups keep their totals and a child list that the
 * first pass fills; LayoutUtility reads the sizes components report, and fitters apply those to
 * their own node.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/ui/UIKinds.h"

namespace host {

namespace {

// Testing the kind bits first spares other components the cast. The cast's result is used
// unchecked, so the bit must be set only on real ILayoutIgnorer types.
bool Ignored(const Component* c) {
  if ((UIKindOf(c) & kLayoutIgnorerKind) == 0) return false;
  return dynamic_cast<const ILayoutIgnorer*>(c)->ignoreLayout();
}

bool NodeIgnoresLayout(const Node* n) {
  for (const auto& c : n->components()) {
    if (!c->IsDestroyed() && c->enabled() && Ignored(c.get())) return true;
  }
  return false;
}

// Picks one value among a node's components: the highest priority wins, and the larger value wins
// a tie. Values 50 and 30 at equal priority give 50, but 30 wins if its priority is higher.
// Negative values are passed over as not stated; the fallback is returned when nothing is left,
// and 0 for a missing node.
template <typename Get>
float LayoutProperty(const RectTransform* rect, Get get, float fallback) {
  if (rect == nullptr || rect->node() == nullptr) return 0.0f;
  float result = fallback;
  int maxPriority = INT_MIN;
  for (const auto& c : rect->node()->components()) {
    if (c->IsDestroyed() || !c->enabled() || (UIKindOf(c.get()) & kLayoutElementKind) == 0) continue;
    auto* e = dynamic_cast<const ILayoutElement*>(c.get());
    if (e == nullptr || Ignored(c.get())) continue;
    float value = get(*e);
    if (value < 0.0f) continue;
    int priority = e->layoutPriority();
    if (priority > maxPriority) {
      maxPriority = priority;
      result = value;
    } else if (priority == maxPriority && value > result) {
      result = value;
    }
  }
  return result;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

// The result is never below the minimum, which lets callers blend from one to the other.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  float pref = axis == 0 ? LayoutProperty(
                               rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                         : LayoutProperty(
                               rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// ------------------------------------------------------------------------------- LayoutGroup
void LayoutGroup::CalculateLayoutInputHorizontal() {
  // The list is rebuilt on each horizontal input pass and reused by the later passes, so this must
  // run first. It holds plain pointers in node order.
  children_.clear();
  Node* n = node();
  if (n == nullptr) return;
  for (const auto& child : n->children()) {
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    RectTransform* rt = child->rectTransform();
    if (rt == nullptr || NodeIgnoresLayout(child.get())) continue;
    children_.push_back(rt);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// The alignment value numbers a three by three grid row by row: for 5, 5 % 3 = 2 gives 1.0 across
// and 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Splits the spare room by alignment: a width of 200 with content of 100 and padding of 10 on both
// sides leaves 80, so centred content starts at 10 + 40 = 50. Content that is too large gives
// negative spare room, and the start moves back unless the alignment is 0.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float available = rect()->rect().size()[axis];
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
  SetChildAlongAxis(child, axis, pos, child->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                       size);
}

// Logs when a group stops fitting, not on each pass while it stays that way; once it fits again,
// the next misfit is logged anew. Half a unit of slack absorbs rounding.
void LayoutGroup::ReportFit(int axis, float needed, float available) {
  bool misfit = needed > available + 0.5f;
  if (misfit && !misfit_[axis]) {
    Debug::LogError(
        fmt::format("layout of \"{}\" cannot fit its children: they need {} on the {} axis, it has {}",
                    node()->GetPath(), needed, axis == 0 ? "horizontal" : "vertical", available));
  }
  misfit_[axis] = misfit;
}

// ----------------------------------------------------------- HorizontalOrVerticalLayoutGroup
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A child whose size is not controlled reports its own size as both minimum and preferred, so it
  // is not squeezed.
  if (!controlSize) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
  // True for the axis across the stacking direction, such as the width of a vertical group. There
  // the largest child decides; along the stacking direction the sizes add up.
  bool alongOther = isVertical ^ (axis == 1);
  const auto& kids = rectChildren();
  for (RectTransform* child : kids) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = useScale ? child->localScale()[axis] : 1.0f;
    if (alongOther) {
      totalMin = std::max(min * scale + combinedPadding, totalMin);
      totalPreferred = std::max(preferred * scale + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min * scale + spacing;
      totalPreferred += preferred * scale + spacing;
      totalFlexible += flexible;
    }
  }
  if (!alongOther && !kids.empty()) {
    // The loop adds spacing after each child, one too many: three children of 50 with spacing 10
    // and padding 20 give 20 + 180 - 10 = 190.
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = rect()->rect().size()[axis];
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOther = isVertical ^ (axis == 1);
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // This is a copy, so reversing it leaves the collected order as it was.
  std::vector<RectTransform*> kids = rectChildren();
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  if (alongOther) {
    float innerSize = size - pad;
    for (RectTransform* child : kids) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = useScale ? child->localScale()[axis] : 1.0f;
      // With 180 inside the padding, a child of minimum 20 and preferred 100 gets 100, or 180 if
      // it is flexible.
      float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
      float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is moved inside its cell by the alignment.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    ReportFit(axis, axis == 0 ? minWidth() : minHeight(), size);
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0.0f;
  float totalPref = axis == 0 ? preferredWidth() : preferredHeight();
  float totalFlex = axis == 0 ? flexibleWidth() : flexibleHeight();
  float totalMin = axis == 0 ? minWidth() : minHeight();
  float surplus = size - totalPref;
  if (surplus > 0.0f) {
    if (totalFlex == 0.0f) {
      // The padding is taken off because GetStartOffset adds it again.
      pos = GetStartOffset(axis, totalPref - pad);
    } else if (totalFlex > 0.0f) {
      // Size 300, preferred 200 and flexible weights 1 and 3 give 100 / 4 = 25 per share, so the
      // children grow by 25 and 75.
      itemFlexibleMultiplier = surplus / totalFlex;
    }
  }
  float minMaxLerp = 0.0f;
  // Below the preferred total, children shrink together: with minimum 100, preferred 200 and size
  // 150 the blend is 0.5, and each child gets a size halfway between its two. Equal totals are
  // skipped to avoid dividing by zero.
  if (totalMin != totalPref) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPref - totalMin));
  for (RectTransform* child : kids) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = useScale ? child->localScale()[axis] : 1.0f;
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    pos += childSize * scale + spacing;
  }
  ReportFit(axis, totalMin, size);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

// ----------------------------------------------------------------------------- GridLayoutGroup
int GridLayoutGroup::CheckedConstraintCount() const {
  // Protects the divisions by the count. During a rebuild RunLayout catches the exception, logs it
  // and goes on with the other components. A flexible grid does not use the count, so it is not
  // checked.
  if (constraint != Constraint::Flexible && constraintCount < 1) {
    throw std::invalid_argument(
        fmt::format("grid layout of \"{}\" has constraint count {}; it must be at least 1", node()->GetPath(),
                    constraintCount));
  }
  return constraintCount;
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = CheckedConstraintCount();
  } else if (constraint == Constraint::FixedRowCount) {
    // Seven children in 3 rows give 2.33, rounded up to 3 columns. The small deduction keeps a
    // whole quotient that came out a trace too high from gaining a column.
    minColumns = preferredColumns = static_cast<int>(
        std::ceil(static_cast<float>(count) / static_cast<float>(CheckedConstraintCount()) - 0.001f));
  } else {
    minColumns = 1;
    // Prefers a roughly square grid: 10 children have a root of 3.16, so 4 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  float pad = static_cast<float>(padding.horizontal());
  // Each column brings its spacing and the last one is taken back: 3 columns of 100 with spacing
  // 10 and padding 20 need 340. LayoutProperty passes over negative values, so a flexible size of
  // -1 counts as not stated.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                        -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(
        std::ceil(static_cast<float>(count) / static_cast<float>(CheckedConstraintCount()) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = CheckedConstraintCount();
  } else {
    // Reads the width set by the horizontal pass, so this must run after it. A width of 340 with
    // padding 20, spacing 10 and cells of 100 gives 330 / 110 = 3 columns; the small addition
    // keeps rounding from making that 2.
    float width = rect()->rect().width;
    int cellCountX =
        std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
  }
  float minSpace = static_cast<float>(padding.vertical()) +
                   (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& kids = rectChildren();
  const int count = static_cast<int>(kids.size());
  if (axis == 0) {
    // The first axis only sizes the cells and anchors them to the top left. Positions wait for the
    // second, because the cell counts of a flexible grid depend on both the final width and
    // height.
    for (RectTransform* child : kids) {
      child->SetAnchorMin({0, 1});
      child->SetAnchorMax({0, 1});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  // Also keeps the upper bounds of the clamps below at 1 or more, as std::clamp requires.
  if (count == 0) return;
  Rect r = rect()->rect();
  int cellCountX = 1, cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = CheckedConstraintCount();
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = CheckedConstraintCount();
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // Cells that take no room would all fit, so the count is unlimited here and cut to the number
    // of children below; this also avoids dividing by zero.
    cellCountX =
        cellSize.x + spacing.x <= 0.0f
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) /
                                                      (cellSize.x + spacing.x))));
    cellCountY =
        cellSize.y + spacing.y <= 0.0f
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) /
                                                      (cellSize.y + spacing.y))));
  }
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Counts the cells in use, not those there is room for, so alignment places the filled block:
    // 2 children with room for 5 are centred as a pair.
    actualX = std::clamp(cellCountX, 1, count);
    actualY =
        std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX =
        std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  }
  Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                   actualY * cellSize.y + (actualY - 1) * spacing.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    // Starting from the far side mirrors the index: in 4 columns, child 5 falls in column 1 and
    // moves to 4 - 1 - 1 = 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(kids[static_cast<std::size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px,
                      cellSize.x);
    SetChildAlongAxis(kids[static_cast<std::size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py,
                      cellSize.y);
  }
}

// --------------------------------------------------------------------------- ContentSizeFitter
void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = node() != nullptr ? node()->rectTransform() : nullptr;
  if (mode == FitMode::Unconstrained || rt == nullptr) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                        : LayoutUtility::GetPreferredSize(rt, axis);
  auto a = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
  // Writes only a real change, so a settled node is not touched again.
  if (std::fabs(rt->rect().size()[axis] - size) > 1e-4f) rt->SetSizeWithCurrentAnchors(a, size);
}

// ----------------------------------------------------------------------------- LayoutRebuilder
namespace {

// One node's work for the four passes. The pointers are not owned, so nodes and components must
// outlive the run.
struct LayoutNode {
  Node* node;
  std::vector<ILayoutElement*> elements;
  std::vector<ILayoutController*> controllers;  // fitters first, then groups
};

// Adds parents before their children, the order RunLayout relies on in both directions. An
// inactive node hides its whole subtree. A node that ignores its parent's layout is still listed,
// since it may arrange children of its own.
void Gather(Node* n, std::vector<LayoutNode>& out) {
  if (!n->activeSelf() || n->IsDestroyed()) return;
  LayoutNode ln{n, {}, {}};
  std::vector<ILayoutController*> groups;
  for (const auto& c : n->components()) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    const std::uint32_t kind = UIKindOf(c.get());
    if ((kind & (kLayoutElementKind | kLayoutControllerKind)) == 0) continue;
    if (kind & kLayoutElementKind) ln.elements.push_back(dynamic_cast<ILayoutElement*>(c.get()));
    if (kind & kLayoutControllerKind) {
      auto* ctl = dynamic_cast<ILayoutController*>(c.get());
      if (kind & kFitterKind)
        ln.controllers.push_back(ctl);
      else
        groups.push_back(ctl);
    }
  }
  // Fitters go first so that a node has its own new size before its groups divide it.
  ln.controllers.insert(ln.controllers.end(), groups.begin(), groups.end());
  out.push_back(std::move(ln));
  for (const auto& child : n->children()) Gather(child.get(), out);
}

void RunLayout(std::vector<LayoutNode>& nodes) {
  auto safe = [](Node* n, auto&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(fmt::format("layout of \"{}\" failed: {}", n->GetPath(), e.what()));
    }
  };
  // Read backwards, the list has children before parents, so a group finds its children's inputs
  // already computed.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    for (auto* e : it->elements) safe(it->node, [&] { e->CalculateLayoutInputHorizontal(); });
  }
  // Runs from the root down, since a parent must set a child's size before that child divides it.
  for (auto& ln : nodes) {
    for (auto* c : ln.controllers) safe(ln.node, [&] { c->SetLayoutHorizontal(); });
  }
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    for (auto* e : it->elements) safe(it->node, [&] { e->CalculateLayoutInputVertical(); });
  }
  for (auto& ln : nodes) {
    for (auto* c : ln.controllers) safe(ln.node, [&] { c->SetLayoutVertical(); });
  }
}

}  // namespace

void LayoutRebuilder::Rebuild(Node* root) {
  if (root == nullptr) return;
  std::vector<LayoutNode> nodes;
  Gather(root, nodes);
  // Without a controller there is nothing to size or place, so the passes are skipped.
  bool any = false;
  for (const auto& ln : nodes) any = any || !ln.controllers.empty();
  if (any) RunLayout(nodes);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (rect != nullptr) Rebuild(rect->node());
}

}  // namespace host
