/*
 * Finds the colliders that hold a world point. Physics2D walks the active nodes, filters by layer
 * and enabled state, and asks each collider, which moves the point into its node's local space
 * before the shape's own ContainsLocal decides.
 */
#include "platform/render/Collider2D.h"

#include <cmath>
#include <stdexcept>

#include "platform/render/Camera.h"

namespace host {

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  const Transform* t = transform();
  if (!t) return false;
  // The node's own z keeps the point in its plane; on a node tilted about x or y, another z would
  // shift the local x and y.
  Vector3 local = t->InverseTransformPoint({worldPoint.x, worldPoint.y, t->position().z});
  return ContainsLocal({local.x - offset.x, local.y - offset.y});
}

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
  return std::abs(p.x) <= size.x * 0.5f && std::abs(p.y) <= size.y * 0.5f;
}

bool CircleCollider2D::ContainsLocal(Vector2 p) const { return p.x * p.x + p.y * p.y <= radius * radius; }

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
  bool inside = false;
  std::size_t n = points.size();
  if (n < 3) return false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    Vector2 a = points[i], b = points[j];
    // On an edge counts as inside.
    Vector2 ab = b - a, ap = p - a;
    float cross = ab.x * ap.y - ab.y * ap.x;
    if (std::abs(cross) <= 1e-6f && Vector2::Dot(ap, ab) >= 0 && Vector2::Dot(ap, ab) <= ab.sqrMagnitude()) return true;
    // The strict/non-strict pair counts a corner shared by two sides once and skips level sides,
    // so the division never meets zero. For a square from 0 to 4 and p = (1, 2), only the side at
    // x = 4 toggles: inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  std::vector<Collider2D*> out;
  ForEachActiveNode([&](Node& n) {
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined.
    if (n.layer() < 0 || n.layer() >= 32 || (layerMask & (1 << n.layer())) == 0) return;
    for (Collider2D* c : n.GetComponents<Collider2D>()) {
      if (c->enabled() && c->OverlapPoint(point)) out.push_back(c);
    }
  });
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, int layerMask) {
  if (direction.x != 0.0f || direction.y != 0.0f) {
    throw std::invalid_argument("Physics2D::Raycast supports only a zero direction (a point test)");
  }
  Collider2D* c = OverlapPoint(origin, layerMask);
  return {c, c ? origin : Vector2{}};
}

}  // namespace host
