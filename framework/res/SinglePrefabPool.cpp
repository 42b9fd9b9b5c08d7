/*
 * Looks up or creates one process-wide node, checking on each call that it still lives.
 */
#include "framework/res/SinglePrefabPool.h"

namespace fw::detail {

host::Transform* SinglePrefabPoolRoot() {
  static host::NodeRef root;
  if (!root.IsAlive()) {
    auto node = host::Node::Create("POOL");
    root = host::NodeRef(node);
  }
  return root.Get()->transform();
}

}  // namespace fw::detail
