/*
 * Defines the contract by which nodes report sizes to the layout and get placed by it. A group
 * sits on both sides: as an ILayoutElement its Calculate calls come first and its getters then
 * report stored totals, and as an ILayoutController its SetLayout calls position its children. The
 * concrete groups mostly forward these calls to one shared routine per axis, where axis 0 is width
 * and 1 is height. Each axis needs its inputs calculated before it is set, and width comes first
 * so that a height may depend on the final width.
 */
#pragma once

// Automatic layout: layout elements, the horizontal, vertical and grid layout groups and the
// content size fitter, run over each canvas every frame (widths first, then heights, children's
// sizes before their parents', as a host's layout rebuild does).
// Sections: ILayoutElement · LayoutElement · LayoutUtility · LayoutGroup · Horizontal /
// Vertical · Grid · ContentSizeFitter · LayoutRebuilder.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace host {

// Declared row by row, so value / 3 is the row and value % 3 the column: MiddleRight is 5, giving
// row 1 and column 2. Reordering the names would change that arithmetic.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// ------------------------------------------------------------------------------ ILayoutElement
// Sizes a component reports to the layout; negative means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // The two Calculate hooks are empty by default, so a component whose sizes are plain stored
  // values, such as LayoutElement, need not override them.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1.0f; }
  virtual float preferredWidth() const { return -1.0f; }
  virtual float flexibleWidth() const { return -1.0f; }
  virtual float minHeight() const { return -1.0f; }
  virtual float preferredHeight() const { return -1.0f; }
  virtual float flexibleHeight() const { return -1.0f; }
  // LayoutGroup leaves this at 0 while LayoutElement starts at 1, so an explicit element outranks
  // a group on the same node.
  virtual int layoutPriority() const { return 0; }
};

// Components that place or size rect transforms (groups, fitters).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Kept apart from ILayoutElement so that a component can opt out of layout without reporting
// sizes, or report sizes without having to answer this question.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

// ------------------------------------------------------------------------------- LayoutElement
class LayoutElement final : public Cloneable<LayoutElement, Component>,
                            public ILayoutElement,
                            public ILayoutIgnorer {
 public:
  bool ignoreLayout_ = false;
  // Each size starts at -1 and so has no say until set. With preferredWidth_ at 120 beside a group
  // that reports 300, the element's 120 wins by priority; left at -1, the group's 300 stands.
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1, flexibleWidth_ = -1,
        flexibleHeight_ = -1;
  int layoutPriority_ = 1;

  bool ignoreLayout() const override { return ignoreLayout_; }
  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  std::string TypeName() const override { return "LayoutElement"; }
};

// ------------------------------------------------------------------------------- LayoutUtility
struct LayoutUtility {
  // axis 0 width, 1 height; the highest-priority opinion of the node's layout elements.
  static float GetMinSize(const RectTransform* rect, int axis);
  // Same axis convention and choice by priority as GetMinSize, applied to the preferred size.
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
};

// --------------------------------------------------------------------------------- LayoutGroup
struct RectOffset {
  // Whole units per side. The two sums give the space lost along an axis: left 10 and right 5 take
  // 15 from the width.
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The six getters return what was last stored and calculate nothing, so they are current only
  // after the Calculate call for their axis.
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  void CalculateLayoutInputHorizontal() override;

 protected:
  LayoutGroup() = default;
  // Copies the settings alone. The child list, totals and misfit flags start fresh, because
  // children_ holds raw pointers to the source's children; a clone must run its Calculate calls
  // before its sizes mean anything.
  LayoutGroup(const LayoutGroup& o)
      : Component(o),
        ILayoutElement(),
        ILayoutController(),
        padding(o.padding),
        childAlignment(o.childAlignment) {}
  // Null while the component is not attached to a node, so callers have to check it.
  RectTransform* rect() const { return node() != nullptr ? node()->rectTransform() : nullptr; }
  const std::vector<RectTransform*>& rectChildren() const { return children_; }
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Both overloads are const because they change the child's rectangle and not the group. This one
  // takes a position alone; the other also takes a size.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
  // Reports once per change that the children do not fit, naming the node.
  void ReportFit(int axis, float needed, float available);

 private:
  // Non-owning pointers, good only while those children exist, so the list should not be relied on
  // across changes to the hierarchy.
  std::vector<RectTransform*> children_;
  // Indexed by axis. These start at 0, not -1, so a group that has not been calculated reports a
  // size of zero and not "no opinion".
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
  // One flag per axis, so width and height misfits are tracked independently.
  bool misfit_[2] = {false, false};
};

// Rows and columns share one algorithm, steered by two arguments: axis says which dimension is
// handled, isVertical which way the children are stacked. (0, false) and (1, true) run along the
// stack; (1, false) and (0, true) run across it.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  // Defaulted, yet still resets the calculated state, since the base part goes through
  // LayoutGroup's own copy constructor.
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& o) = default;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  // Hands back its three sizes through the reference parameters; the control and expand flags come
  // in as arguments, so one routine serves both axes.
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  // Height in a row is the cross axis, hence false here where the vertical group passes true.
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
  std::shared_ptr<Component> Clone() const override { return std::make_shared<HorizontalLayoutGroup>(*this); }
  std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
  std::shared_ptr<Component> Clone() const override { return std::make_shared<VerticalLayoutGroup>(*this); }
  std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100, 100};
  // One gap per axis, unlike the single float of the row and column groups, because a grid has
  // gaps in both directions.
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }
  std::shared_ptr<Component> Clone() const override { return std::make_shared<GridLayoutGroup>(*this); }
  std::string TypeName() const override { return "GridLayoutGroup"; }

 private:
  void SetCellsAlongAxis(int axis);
  int CheckedConstraintCount() const;
};

// --------------------------------------------------------------------------- ContentSizeFitter
class ContentSizeFitter final : public Cloneable<ContentSizeFitter, Component>, public ILayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  // Both axes are opt-in. The fitter is a controller but not an ILayoutElement, so it reports no
  // size of its own to a parent group.
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  std::string TypeName() const override { return "ContentSizeFitter"; }

 private:
  void Fit(int axis);
};

// ------------------------------------------------------------------------------ LayoutRebuilder
struct LayoutRebuilder {
  // Lays out the subtree: inputs bottom-up and controllers top-down, widths then heights.
  static void Rebuild(Node* root);
  // The same at once for one rectangle (a host's ForceRebuildLayoutImmediate).
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace host
