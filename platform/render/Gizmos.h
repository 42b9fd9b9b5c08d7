#pragma once

// The editor's debug drawing: code registers drawers, a development tool calls DrawAll and gets
// the wire shapes they asked for. Nothing is drawn on a device.
// Lifetime: process-wide; a drawer stays until its token is removed.

#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace host {

struct GizmoShape {
  enum class Kind { WireCube, WireSphere } kind = Kind::WireCube;
  Color color;
  Vector3 center;
  Vector3 size;  // a sphere's radius in x
};

class Gizmos {
 public:
  static Color color;
  static void DrawWireCube(const Vector3& center, const Vector3& size);
  static void DrawWireSphere(const Vector3& center, float radius);

  // A token for RemoveDrawer (never 0).
  static int AddDrawer(std::function<void()> drawer);
  static void RemoveDrawer(int token);
  static std::size_t DrawerCount();
  // Runs every drawer and answers the shapes of this pass.
  static const std::vector<GizmoShape>& DrawAll();
};

}  // namespace host
