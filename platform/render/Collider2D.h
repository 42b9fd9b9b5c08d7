#pragma once

// 2D colliders for point tests (what the pen may enter, what a tap hits). No physics.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace host {

// A component; shapes are in the node's local space, moved by `offset`.
class Collider2D : public Component {
 public:
  Vector2 offset;
  bool isTrigger = false;

  // True when the world point lies inside the shape (edges included).
  bool OverlapPoint(Vector2 worldPoint) const;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& o) : Component(o), offset(o.offset), isTrigger(o.isTrigger) {}
  virtual bool ContainsLocal(Vector2 local) const = 0;
};

class BoxCollider2D final : public Cloneable<BoxCollider2D, Collider2D> {
 public:
  Vector2 size{1, 1};
  std::string TypeName() const override { return "BoxCollider2D"; }

 protected:
  bool ContainsLocal(Vector2 p) const override;
};

class CircleCollider2D final : public Cloneable<CircleCollider2D, Collider2D> {
 public:
  float radius = 0.5f;
  std::string TypeName() const override { return "CircleCollider2D"; }

 protected:
  bool ContainsLocal(Vector2 p) const override;
};

// One closed path; the even-odd rule decides inside.
class PolygonCollider2D final : public Cloneable<PolygonCollider2D, Collider2D> {
 public:
  std::vector<Vector2> points;
  std::string TypeName() const override { return "PolygonCollider2D"; }

 protected:
  bool ContainsLocal(Vector2 p) const override;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  explicit operator bool() const { return collider != nullptr; }
};

struct Physics2D {
  // The first enabled collider on an active node of a layer in `layerMask` that holds the
  // point, in scene order; nullptr when none.
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = -1);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = -1);
  // A ray of zero length at the point, as a tap test; another direction is refused
  // (std::invalid_argument).
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction = {}, int layerMask = -1);
};

}  // namespace host
