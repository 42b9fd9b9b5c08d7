/*
 * Works on the transform tree by recursion over child indices and by climbing parent links, and
 * edits single edges of UI rectangles. Searches return nullptr when nothing matches, while
 * FindOrThrow turns a miss into an exception for the header's show and hide templates. Both
 * DestroyAllChild forms end in DestroyChildren, and the path getters share one upward walk whose
 * result Join reverses. No state is kept between calls.
 */
#include "framework/util/TransformExtension.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "platform/core/Application.h"

namespace fw {

using host::Transform;

namespace {

// Only the three IgnoreCase values change the result; the others compare bytes exactly. Case
// folding goes byte by byte through std::tolower, so in the default "C" locale only A to Z are
// folded and multi-byte UTF-8 letters must match exactly.
bool NamesEqual(std::string_view a, std::string_view b, StringComparison comparison) {
  bool ignoreCase = comparison == StringComparison::CurrentCultureIgnoreCase ||
                    comparison == StringComparison::InvariantCultureIgnoreCase ||
                    comparison == StringComparison::OrdinalIgnoreCase;
  if (!ignoreCase) {
    return a == b;
  }
  // The size check has to come first, because this form of std::equal reads as many characters
  // from b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The chain arrives deepest transform first, so it is read backwards: [C, B, A] becomes "A/B/C".
// An empty chain gives an empty string.
std::string Join(const std::vector<const Transform*>& chain) {
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name();
  }
  return out;
}

}  // namespace

void TransformExtension::DestroyChildren(Transform* t) {
  if (t == nullptr) {
    return;
  }
  // The children are collected before any is destroyed, so the loop does not depend on indices
  // that could shift if a destroyed child leaves the list at once.
  int count = t->childCount();
  std::vector<Transform*> children;
  children.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    children.push_back(t->GetChild(i));
  }
  for (Transform* child : children) {
    GameObjectExtension::DestroyGameObjGracefully(child);
  }
}

// A null transform takes the same exit as a path without a match, with "(none)" in the message.
// The node returned therefore comes from a transform that was really found.
host::Node* TransformExtension::FindOrThrow(Transform* t, std::string_view path) {
  Transform* found = t ? t->Find(path) : nullptr;
  if (found == nullptr) {
    throw std::runtime_error("no child \"" + std::string(path) + "\" under \"" + (t ? t->name() : std::string("(none)")) +
                             "\"");
  }
  return found->node();
}

host::Node* TransformExtension::DestroyAllChild(host::Node* selfGameObj) {
  if (host::IsAlive(selfGameObj)) {
    DestroyChildren(selfGameObj->transform());
  }
  return selfGameObj;
}

void TransformExtension::SetParentIdentically(Transform* trans, Transform* parent) {
  if (!host::IsAlive(trans)) return;
  // Re-parenting comes first because the three local values that follow are relative to the new
  // parent.
  trans->SetParent(parent, false);
  trans->SetLocalPosition(V3(0, 0, 0));
  trans->SetLocalRotation(Q::identity());
  trans->SetLocalScale(V3(1, 1, 1));
}

void TransformExtension::CopyDataFromTrans(Transform* selfTrans, Transform* fromTrans) {
  if (!host::IsAlive(selfTrans) || !host::IsAlive(fromTrans)) return;
  // Both transforms must share a parent before the local values are copied; the same local numbers
  // under different parents would describe different world placements. The children of fromTrans
  // are not touched.
  selfTrans->SetParent(fromTrans->parent(), true);
  selfTrans->SetLocalPosition(fromTrans->localPosition());
  selfTrans->SetLocalRotation(fromTrans->localRotation());
  selfTrans->SetLocalScale(fromTrans->localScale());
}

// The path is taken by value so that the separators can be replaced in a private copy:
// "Panel.Title" is looked up as "Panel/Title". A node whose own name contains a dot therefore
// can't be reached this way.
Transform* TransformExtension::FindByPath(Transform* selfTrans, std::string path) {
  if (selfTrans == nullptr) return nullptr;
  std::replace(path.begin(), path.end(), '.', '/');
  return selfTrans->Find(path);
}

Transform* TransformExtension::FindInAllChild(Transform* selfTransform, std::string_view name) {
  if (selfTransform == nullptr) return nullptr;
  int count = selfTransform->childCount();
  // All direct children are tested before any descent, so a direct match beats a deeper one under
  // an earlier sibling. Below that, the order is by branch and not by depth: with A/B/X and C/X,
  // the search for X returns the one under A/B.
  for (int i = 0; i < count; ++i) {
    Transform* child = selfTransform->GetChild(i);
    if (child->name() == name) return child;
  }
  for (int i = 0; i < count; ++i) {
    Transform* found = FindInAllChild(selfTransform->GetChild(i), name);
    if (host::IsAlive(found)) return found;
  }
  return nullptr;
}

// Runs Find at each level, first from the transform itself and then from each child in sibling
// order, and the first hit ends the search. The name of the starting transform is not compared
// here.
Transform* TransformExtension::SeekTrans(Transform* selfTransform, std::string_view uniqueName) {
  if (selfTransform == nullptr) return nullptr;
  if (Transform* found = selfTransform->Find(uniqueName)) return found;
  for (int i = 0; i < selfTransform->childCount(); ++i) {
    if (Transform* found = SeekTrans(selfTransform->GetChild(i), uniqueName)) return found;
  }
  return nullptr;
}

Transform* TransformExtension::FindChildRecursion(Transform* tfParent, std::string_view name,
                                                  StringComparison stringComparison) {
  // The lambda captures by reference, which is fine because the search finishes before this call
  // returns. The predicate overload also writes the log entry on a hit.
  return FindChildRecursion(tfParent,
                            [&](Transform* t) { return NamesEqual(t->name(), name, stringComparison); });
}

Transform* TransformExtension::FindChildRecursion(Transform* tfParent,
                                                  const std::function<bool(Transform*)>& predicate) {
  if (tfParent == nullptr) return nullptr;
  // The predicate must hold a callable, since calling an empty std::function throws
  // std::bad_function_call. The starting transform is tested too, so the result can be tfParent
  // itself.
  if (predicate(tfParent)) {
    host::Debug::Log("Hit " + tfParent->name());
    return tfParent;
  }
  for (int i = 0; i < tfParent->childCount(); ++i) {
    if (Transform* found = FindChildRecursion(tfParent->GetChild(i), predicate)) return found;
  }
  return nullptr;
}

void TransformExtension::ActionRecursion(Transform* tfParent, const std::function<void(Transform*)>& action) {
  if (tfParent == nullptr || !action) return;
  action(tfParent);
  // The child count is read again on each pass and after the action has run, so children that the
  // action adds to this transform are visited as well. An action that removes or reorders siblings
  // shifts the indices and can make the walk skip some.
  for (int i = 0; i < tfParent->childCount(); ++i) {
    ActionRecursion(tfParent->GetChild(i), action);
  }
}

void TransformExtension::GetAllChildRecursion(Transform* parent, std::vector<Transform*>& result) {
  // Earlier contents are dropped even when parent is null, so the caller then gets an empty list.
  result.clear();
  // The lambda calls itself through the std::function, which is why it is captured by reference.
  // Each child is stored before its own subtree is walked.
  std::function<void(Transform*)> walk = [&](Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
      Transform* child = t->GetChild(i);
      result.push_back(child);
      walk(child);
    }
  };
  if (parent != nullptr) walk(parent);
}

std::string TransformExtension::GetPathFromRoot(Transform* transform) {
  // With no stopping point the climb reaches the top, so the topmost transform's name is part of
  // the path.
  return GetPathFromTarget(transform, nullptr);
}

std::string TransformExtension::GetPathFromTarget(Transform* transform, Transform* root) {
  std::vector<const Transform*> chain;
  // The walk stops before root, leaving its name out: for C in A/B/C with root A the result is
  // "B/C". If root is not an ancestor, the walk runs to the top and gives the full path.
  for (const Transform* t = transform; t != nullptr && t != root; t = t->parent()) {
    chain.push_back(t);
  }
  return Join(chain);
}

std::string TransformExtension::GetRelativePath(Transform* self, Transform* relativeTrans) {
  if (self == relativeTrans) return "";
  return GetPathFromTarget(self, relativeTrans);
}

// A transform without a parent is its own root and is returned unchanged.
Transform* TransformExtension::GetRootParent(Transform* transform) {
  if (transform == nullptr) return nullptr;
  Transform* t = transform;
  while (t->parent() != nullptr) t = t->parent();
  return t;
}

// ------------------------------------------------------------------------------------- rects
host::RectTransform* RectTransformExtension::AnchorPosX(host::RectTransform* r, float anchorPosX) {
  if (r) r->SetAnchoredPosition({anchorPosX, r->anchoredPosition().y});
  return r;
}
host::RectTransform* RectTransformExtension::AnchorPosY(host::RectTransform* r, float anchorPosY) {
  if (r) r->SetAnchoredPosition({r->anchoredPosition().x, anchorPosY});
  return r;
}
host::RectTransform* RectTransformExtension::SetSizeWidth(host::RectTransform* r, float sizeWidth) {
  if (r) r->SetSizeDelta({sizeWidth, r->sizeDelta().y});
  return r;
}
host::RectTransform* RectTransformExtension::SetSizeHeight(host::RectTransform* r, float sizeHeight) {
  if (r) r->SetSizeDelta({r->sizeDelta().x, sizeHeight});
  return r;
}
host::RectTransform* RectTransformExtension::SetLeft(host::RectTransform* r, float left) {
  if (r) r->SetOffsetMin({left, r->offsetMin().y});
  return r;
}
host::RectTransform* RectTransformExtension::SetBottom(host::RectTransform* r, float bottom) {
  if (r) r->SetOffsetMin({r->offsetMin().x, bottom});
  return r;
}
host::RectTransform* RectTransformExtension::SetRight(host::RectTransform* r, float right) {
  // The right edge's offset counts positive to the right of its anchor, so an inset is stored
  // negated: right = 20 writes -20. SetTop does the same vertically, while SetLeft and SetBottom
  // store their values as given.
  if (r) r->SetOffsetMax({-right, r->offsetMax().y});
  return r;
}
host::RectTransform* RectTransformExtension::SetTop(host::RectTransform* r, float top) {
  if (r) r->SetOffsetMax({r->offsetMax().x, -top});
  return r;
}

host::Vector2 RectTransformExtension::GetPosInRootTrans(host::RectTransform* self, Transform* rootTrans) {
  if (self == nullptr || rootTrans == nullptr) return {};
  host::Vector3 corners[4];
  self->GetWorldCorners(corners);
  // Both bounds start from a real corner, not from zero, which would wrongly pull the origin into
  // the box.
  host::Vector3 lo = rootTrans->InverseTransformPoint(corners[0]);
  host::Vector3 hi = lo;
  for (int i = 1; i < 4; ++i) {
    host::Vector3 p = rootTrans->InverseTransformPoint(corners[i]);
    // Rotation or mirroring between the two spaces can change which corner is lowest, so minimum
    // and maximum are taken per axis. Corners spanning x from 10 to 30 give a centre x of 20.
    lo = host::Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = host::Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
}

host::Vector2 RectTransformExtension::GetWorldSize(host::RectTransform* self) {
  if (self == nullptr) return {};
  host::Rect r = self->rect();
  // A rectangle can have negative width or height, so the absolute values are returned.
  return {std::fabs(r.width), std::fabs(r.height)};
}

}  // namespace fw
