#pragma once

// Transform values one component at a time, re-parenting, sibling order, descendant search and
// node paths, and UI rectangle sizing.
// Sections: TransformExtension (component forms, then plain forms) · RectTransformExtension.
//
// The setters that keep some components read the current value, replace the named ones and
// write it back; the value lives on the caller's stack, so there is no shared scratch vector.
// On an absent component (nullptr or destroyed) setters do nothing and getters give zero values.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/util/GameObjectExtension.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace fw {

enum class StringComparison {
  CurrentCulture,
  CurrentCultureIgnoreCase,
  InvariantCulture,
  InvariantCultureIgnoreCase,
  Ordinal,
  OrdinalIgnoreCase
};

namespace detail {
inline host::Transform* TransformOf(const host::Component* c) {
  if (c == nullptr || !host::IsAlive(c)) {
    return nullptr;
  }
  return c->transform();
}
}  // namespace detail

// Stateless; main thread only.
struct TransformExtension {
  using V3 = host::Vector3;
  using Q = host::Quaternion;

  // ------------------------------------------------------------------ component forms
  template <HostComponent T>
  static T* SetLocalPosition(T* c, float x, float y, float z) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalPosition(V3(x, y, z)); });
  }
  template <HostComponent T>
  static T* SetLocalPosition(T* c, const V3& localPos) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalPosition(localPos); });
  }
  template <HostComponent T>
  static T* SetLocalPosition(T* c, float x, float y) {
    return Apply(c, [&](host::Transform* t) {
      V3 p = t->localPosition();
      p.x = x, p.y = y;
      t->SetLocalPosition(p);
    });
  }
  template <HostComponent T>
  static T* SetLocalPositionX(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->localPosition(); p.x = v; t->SetLocalPosition(p); });
  }
  template <HostComponent T>
  static T* SetLocalPositionY(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->localPosition(); p.y = v; t->SetLocalPosition(p); });
  }
  template <HostComponent T>
  static T* SetLocalPositionZ(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->localPosition(); p.z = v; t->SetLocalPosition(p); });
  }
  template <HostComponent T>
  static V3 GetLocalPosition(T* c) {
    auto* t = detail::TransformOf(c);
    return t ? t->localPosition() : V3();
  }
  template <HostComponent T>
  static float GetLocalPositionX(T* c) { return GetLocalPosition(c).x; }
  template <HostComponent T>
  static float GetLocalPositionY(T* c) { return GetLocalPosition(c).y; }
  template <HostComponent T>
  static float GetLocalPositionZ(T* c) { return GetLocalPosition(c).z; }
  template <HostComponent T>
  static T* LocalPositionIdentity(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalPosition(V3(0, 0, 0)); });
  }

  template <HostComponent T>
  static T* SetLocalRotation(T* c, const Q& localRotation) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalRotation(localRotation); });
  }
  template <HostComponent T>
  static Q GetLocalRotation(T* c) {
    auto* t = detail::TransformOf(c);
    return t ? t->localRotation() : Q::identity();
  }
  template <HostComponent T>
  static T* LocalRotationIdentity(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalRotation(Q::identity()); });
  }

  template <HostComponent T>
  static T* SetLocalScale(T* c, float xyz) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalScale(V3(xyz, xyz, xyz)); });
  }
  template <HostComponent T>
  static T* SetLocalScale(T* c, const V3& scale) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalScale(scale); });
  }
  template <HostComponent T>
  static T* SetLocalScale(T* c, float x, float y, float z) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalScale(V3(x, y, z)); });
  }
  template <HostComponent T>
  static T* SetLocalScale(T* c, float x, float y) {
    return Apply(c, [&](host::Transform* t) { V3 s = t->localScale(); s.x = x, s.y = y; t->SetLocalScale(s); });
  }
  template <HostComponent T>
  static T* SetLocalScaleX(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 s = t->localScale(); s.x = v; t->SetLocalScale(s); });
  }
  template <HostComponent T>
  static T* SetLocalScaleY(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 s = t->localScale(); s.y = v; t->SetLocalScale(s); });
  }
  template <HostComponent T>
  static T* SetLocalScaleZ(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 s = t->localScale(); s.z = v; t->SetLocalScale(s); });
  }
  template <HostComponent T>
  static V3 GetLocalScale(T* c) {
    auto* t = detail::TransformOf(c);
    return t ? t->localScale() : V3();
  }
  template <HostComponent T>
  static float GetLocalScaleX(T* c) { return GetLocalScale(c).x; }
  template <HostComponent T>
  static float GetLocalScaleY(T* c) { return GetLocalScale(c).y; }
  template <HostComponent T>
  static float GetLocalScaleZ(T* c) { return GetLocalScale(c).z; }
  template <HostComponent T>
  static T* LocalScaleIdentity(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetLocalScale(V3(1, 1, 1)); });
  }
  // Local position, local rotation and local scale reset, in that order.
  template <HostComponent T>
  static T* LocalIdentity(T* c) {
    return Apply(c, [&](host::Transform* t) {
      t->SetLocalPosition(V3(0, 0, 0));
      t->SetLocalRotation(Q::identity());
      t->SetLocalScale(V3(1, 1, 1));
    });
  }

  template <HostComponent T>
  static T* Position(T* c, const V3& position) {
    return Apply(c, [&](host::Transform* t) { t->SetPosition(position); });
  }
  template <HostComponent T>
  static T* Position(T* c, float x, float y, float z) {
    return Apply(c, [&](host::Transform* t) { t->SetPosition(V3(x, y, z)); });
  }
  template <HostComponent T>
  static T* Position(T* c, float x, float y) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.x = x, p.y = y; t->SetPosition(p); });
  }
  template <HostComponent T>
  static T* SetPositionX(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.x = v; t->SetPosition(p); });
  }
  template <HostComponent T>
  static T* SetPositionY(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.y = v; t->SetPosition(p); });
  }
  template <HostComponent T>
  static T* SetPositionZ(T* c, float v) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.z = v; t->SetPosition(p); });
  }
  template <HostComponent T>
  static T* SetPositionX(T* c, const std::function<float(float)>& setter) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.x = setter(p.x); t->SetPosition(p); });
  }
  template <HostComponent T>
  static T* SetPositionY(T* c, const std::function<float(float)>& setter) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.y = setter(p.y); t->SetPosition(p); });
  }
  template <HostComponent T>
  static T* SetPositionZ(T* c, const std::function<float(float)>& setter) {
    return Apply(c, [&](host::Transform* t) { V3 p = t->position(); p.z = setter(p.z); t->SetPosition(p); });
  }
  template <HostComponent T>
  static V3 GetPosition(T* c) {
    auto* t = detail::TransformOf(c);
    return t ? t->position() : V3();
  }
  template <HostComponent T>
  static float GetPositionX(T* c) { return GetPosition(c).x; }
  template <HostComponent T>
  static float GetPositionY(T* c) { return GetPosition(c).y; }
  template <HostComponent T>
  static float GetPositionZ(T* c) { return GetPosition(c).z; }
  template <HostComponent T>
  static T* PositionIdentity(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetPosition(V3(0, 0, 0)); });
  }

  template <HostComponent T>
  static T* Rotation(T* c, const Q& rotation) {
    return Apply(c, [&](host::Transform* t) { t->SetRotation(rotation); });
  }
  template <HostComponent T>
  static Q GetRotation(T* c) {
    auto* t = detail::TransformOf(c);
    return t ? t->rotation() : Q::identity();
  }
  template <HostComponent T>
  static T* RotationIdentity(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetRotation(Q::identity()); });
  }
  // World position, world rotation and local scale reset, in that order.
  template <HostComponent T>
  static T* Identity(T* c) {
    return Apply(c, [&](host::Transform* t) {
      t->SetPosition(V3(0, 0, 0));
      t->SetRotation(Q::identity());
      t->SetLocalScale(V3(1, 1, 1));
    });
  }

  // The world scale as the host approximates it.
  template <HostComponent T>
  static V3 GetScale(T* c) {
    auto* t = detail::TransformOf(c);
    return t ? t->lossyScale() : V3();
  }
  template <HostComponent T>
  static V3 GetGlobalScale(T* c) { return GetScale(c); }
  template <HostComponent T>
  static V3 GetWorldScale(T* c) { return GetScale(c); }
  template <HostComponent T>
  static V3 GetLossyScale(T* c) { return GetScale(c); }

  // A child of the other component's transform (keeping its world placement), or top-level
  // when parentComponent is absent.
  template <HostComponent T, HostComponent P = host::Transform>
  static T* Parent(T* c, P* parentComponent) {
    return Apply(c, [&](host::Transform* t) { t->SetParent(detail::TransformOf(parentComponent), true); });
  }
  template <HostComponent T>
  static T* AsRootTransform(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetParent(nullptr, true); });
  }
  template <HostComponent T>
  static T* AsFirstSibling(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetAsFirstSibling(); });
  }
  template <HostComponent T>
  static T* AsLastSibling(T* c) {
    return Apply(c, [&](host::Transform* t) { t->SetAsLastSibling(); });
  }
  template <HostComponent T>
  static T* SiblingIndex(T* c, int index) {
    return Apply(c, [&](host::Transform* t) { t->SetSiblingIndex(index); });
  }
  // Destroys every child's node gracefully; the children are counted before the first request.
  template <HostComponent T>
  static T* DestroyAllChild(T* c) {
    DestroyChildren(detail::TransformOf(c));
    return c;
  }
  // A path that finds nothing raises std::runtime_error naming it.
  template <HostComponent T>
  static T* ShowChildTransByPath(T* c, std::string_view tranformPath) {
    GameObjectExtension::ActiveShow(FindOrThrow(detail::TransformOf(c), tranformPath));
    return c;
  }
  template <HostComponent T>
  static T* HideChildTransByPath(T* c, std::string_view tranformPath) {
    GameObjectExtension::ActiveHide(FindOrThrow(detail::TransformOf(c), tranformPath));
    return c;
  }

  // ------------------------------------------------------------------------- plain forms
  static host::Node* DestroyAllChild(host::Node* selfGameObj);
  // A child of `parent` without keeping its world placement, then local identity.
  static void SetParentIdentically(host::Transform* trans, host::Transform* parent);
  // The parent of fromTrans, then its local position, rotation and scale.
  static void CopyDataFromTrans(host::Transform* selfTrans, host::Transform* fromTrans);
  // '.' in the path stands for '/'.
  static host::Transform* FindByPath(host::Transform* selfTrans, std::string path);
  // Direct children first (sibling order), then each child's subtree.
  static host::Transform* FindInAllChild(host::Transform* selfTransform, std::string_view name);
  template <HostComponent T>
  static host::Transform* FindInAllChild(T* selfComponent, std::string_view name) {
    return FindInAllChild(detail::TransformOf(selfComponent), name);
  }
  static host::Transform* SeekTrans(host::Transform* selfTransform, std::string_view uniqueName);
  // Depth first, the transform itself first. Culture comparisons compare like ordinal ones.
  static host::Transform* FindChildRecursion(host::Transform* tfParent, std::string_view name,
                                             StringComparison stringComparison = StringComparison::Ordinal);
  // Writes "Hit " and the name to the host console when found.
  static host::Transform* FindChildRecursion(host::Transform* tfParent,
                                             const std::function<bool(host::Transform*)>& predicate);
  // Pre-order, the transform included.
  static void ActionRecursion(host::Transform* tfParent, const std::function<void(host::Transform*)>& action);
  // `result` becomes a new list of every descendant in pre-order, `parent` excluded.
  static void GetAllChildRecursion(host::Transform* parent, std::vector<host::Transform*>& result);
  static std::string GetPathFromRoot(host::Transform* transform);
  static std::string GetPathFromTarget(host::Transform* transform, host::Transform* root);
  static std::string GetRelativePath(host::Transform* self, host::Transform* relativeTrans);
  static host::Transform* GetRootParent(host::Transform* transform);
  // Demonstration: runs the transform operations in turn on a node made for it.
  static void Example();

 private:
  template <typename T, typename F>
  static T* Apply(T* c, F&& f) {
    if (auto* t = detail::TransformOf(c)) {
      f(t);
    }
    return c;
  }
  static void DestroyChildren(host::Transform* t);
  static host::Node* FindOrThrow(host::Transform* t, std::string_view path);
};

// Stateless; setters return the rectangle transform.
struct RectTransformExtension {
  static host::RectTransform* AnchorPosX(host::RectTransform* selfRectTrans, float anchorPosX);
  static host::RectTransform* AnchorPosY(host::RectTransform* selfRectTrans, float anchorPosY);
  static host::RectTransform* SetSizeWidth(host::RectTransform* selfRectTrans, float sizeWidth);
  static host::RectTransform* SetSizeHeight(host::RectTransform* selfRectTrans, float sizeHeight);
  static host::RectTransform* SetLeft(host::RectTransform* selfRectTrans, float left);
  static host::RectTransform* SetBottom(host::RectTransform* selfRectTrans, float bottom);
  static host::RectTransform* SetRight(host::RectTransform* selfRectTrans, float right);
  static host::RectTransform* SetTop(host::RectTransform* selfRectTrans, float top);
  // The centre of the rectangle's bounds in rootTrans's space.
  static host::Vector2 GetPosInRootTrans(host::RectTransform* selfRectTransform, host::Transform* rootTrans);
  // Width and height of the rectangle in its own space.
  static host::Vector2 GetWorldSize(host::RectTransform* selfRectTrans);
};

}  // namespace fw
