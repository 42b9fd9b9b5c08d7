#pragma once

// A developer's scratch component: plays the path animation on its node.

#include <string>

#include "platform/core/Node.h"

namespace fw {

// Lives on a node like any component and holds nothing of its own.
class Test final : public host::Cloneable<Test> {
 public:
  // Plays the node's TweenPath; a node without one logs a warning and nothing plays.
  void Start1();
  // GUI drawing hook; draws nothing.
  void OnGUI() {}
  std::string TypeName() const override { return "Test"; }
};

}  // namespace fw
