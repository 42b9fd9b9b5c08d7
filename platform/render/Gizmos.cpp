/*
 * Collects wire shapes from registered callbacks into one process-wide list, which DrawAll empties
 * before it runs them. A shape keeps the colour that was set when it was added. The reference
 * DrawAll returns is to that same list, so the next pass replaces what it shows.
 */
#include "platform/render/Gizmos.h"

#include <algorithm>
#include <utility>

namespace host {

namespace {

struct Drawers {
  std::vector<std::pair<int, std::function<void()>>> list;
  std::vector<GizmoShape> shapes;
  int next = 1;
};

Drawers& Get() {
  static Drawers d;
  return d;
}

}  // namespace

Color Gizmos::color = Color::white();

void Gizmos::DrawWireCube(const Vector3& center, const Vector3& size) {
  Get().shapes.push_back({GizmoShape::Kind::WireCube, color, center, size});
}

void Gizmos::DrawWireSphere(const Vector3& center, float radius) {
  Get().shapes.push_back({GizmoShape::Kind::WireSphere, color, center, {radius, radius, radius}});
}

int Gizmos::AddDrawer(std::function<void()> drawer) {
  int token = Get().next++;
  Get().list.emplace_back(token, std::move(drawer));
  return token;
}

void Gizmos::RemoveDrawer(int token) {
  // An unknown token matches nothing and leaves the list alone.
  auto& l = Get().list;
  l.erase(std::remove_if(l.begin(), l.end(), [token](const auto& e) { return e.first == token; }), l.end());
}

std::size_t Gizmos::DrawerCount() { return Get().list.size(); }

const std::vector<GizmoShape>& Gizmos::DrawAll() {
  Get().shapes.clear();
  auto drawers = Get().list;  // a drawer may remove itself
  for (auto& d : drawers) d.second();
  return Get().shapes;
}

}  // namespace host
