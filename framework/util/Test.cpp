/*
 * Starts the TweenPath found on the component's own node; a node that is not alive and a missing
 * TweenPath end in the same warning.
 */
#include "framework/util/Test.h"

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/tween/TweenPath.h"

namespace fw {

void Test::Start1() {
  host::Node* n = node();
  auto* path = host::IsAlive(n) ? n->GetComponent<host::TweenPath>() : nullptr;
  if (!host::IsAlive(path)) {
    host::Debug::LogWarning(
        fmt::format("Test: no TweenPath on \"{}\" to play", n ? n->name() : std::string()));
    return;
  }
  path->DOPlay();
}

}  // namespace fw
