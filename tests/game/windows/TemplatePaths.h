/*
 * Checks a window prefab against a table of expected nodes, and measures the buttons of a node
 * tree. A test passes its PathCase rows to ExpectTemplatePaths, which instantiates the prefab
 * itself and asks HasKind about each node it finds. ExpectTouchTargets instead takes a tree from
 * the caller, which must already be laid out because the sizes come from world corners. An ASSERT
 * that fails here leaves only the helper, so the calling test runs on.
 */
#pragma once

// The node-path check every window template passes: each node a window reaches is present, of
// its widget kind and in its starting state; and every button is big enough to touch.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/res/ResComponent.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/GraphicEffects.h"
#include "game/windows/GuideFocusAnimation.h"
#include "platform/core/Node.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleSystem.h"

namespace windows_test {

enum class Kind { Node, Text, RichText, Image, FillSliced, Button, PlainButton, Toggle, PlainToggle, Rect, Focus, Scroll, RawImage, Particles };

struct PathCase {
  const char* path;
  Kind kind;
  // Compared with the node's own activeSelf flag, so a node under a hidden parent is still listed
  // as true if its own flag is on.
  bool active;
};

inline bool HasKind(host::Node& n, Kind k) {
  switch (k) {
    case Kind::Node: return true;
    case Kind::Text: return n.GetComponent<host::Text>() != nullptr;
    case Kind::RichText: return n.GetComponent<host::RichText>() != nullptr;
    case Kind::Image: return n.GetComponent<host::Image>() != nullptr;
    case Kind::FillSliced: return n.GetComponent<fw::FillSlicedImage>() != nullptr;
    case Kind::Button: return n.GetComponent<fw::CustomButton>() != nullptr;
    case Kind::PlainButton: return n.GetComponent<host::Button>() != nullptr;
    case Kind::Toggle: return n.GetComponent<fw::CustomToggle>() != nullptr;
    case Kind::PlainToggle: return n.GetComponent<host::Toggle>() != nullptr;
    case Kind::RawImage: return n.GetComponent<host::RawImage>() != nullptr;
    case Kind::Particles: return n.GetComponent<host::UIParticleSystem>() != nullptr;
    case Kind::Rect: return n.rectTransform() != nullptr;
    case Kind::Focus: return n.GetComponent<game::GuideFocusAnimation>() != nullptr;
    case Kind::Scroll: return n.GetComponent<host::ScrollRect>() != nullptr;
  }
  // Reached only by a value outside the enumerators, since each of them returns in the switch.
  return false;
}

inline void ExpectTemplatePaths(fw::ResComponent& res, const std::string& name, const std::vector<PathCase>& cases) {
  auto inst = res.InstantiateSync("Assets/Res/UI/" + name + ".prefab");
  ASSERT_NE(inst, nullptr) << name;
  EXPECT_NE(inst->GetComponent<host::CanvasGroup>(), nullptr) << name << " root has no canvas group";
  for (const auto& c : cases) {
    host::Node* n = inst->Find(c.path);
    // Stops at the first missing node, because the checks below dereference it; a wrong kind or
    // state lets the later rows run.
    ASSERT_NE(n, nullptr) << name << ": no node " << c.path;
    EXPECT_TRUE(HasKind(*n, c.kind)) << name << ": " << c.path << " has the wrong widget kind";
    EXPECT_EQ(n->activeSelf(), c.active) << name << ": " << c.path << " starting state";
  }
  host::Destroy(inst.get());
}

// Every button under `root`, laid out on the 720 x 1280 screen, is at least 88 px each way.
inline void ExpectTouchTargets(host::Node& root, const std::string& name) {
  std::vector<host::Button*> buttons = root.GetComponentsInChildren<host::Button>(true);
  // Without this, a tree with no buttons would pass with nothing measured.
  ASSERT_FALSE(buttons.empty()) << name;
  for (host::Button* b : buttons) {
    host::Vector3 c[4];
    b->node()->rectTransform()->GetWorldCorners(c);
    // Corners 0 and 2 are diagonal, so their differences give width and height. The added 0.5
    // absorbs rounding: 87.5 passes, 87.4 fails.
    EXPECT_GE(c[2].x - c[0].x + 0.5f, 88.0f) << name << "/" << b->node()->name();
    EXPECT_GE(c[2].y - c[0].y + 0.5f, 88.0f) << name << "/" << b->node()->name();
  }
}

}  // namespace windows_test
