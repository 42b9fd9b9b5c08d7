/*
 * Shared ground for the render tests: it resets the host around every test, optionally puts a
 * headless 200 x 200 screen on top, and supplies flat and disc textures plus a tolerant colour
 * check. A test derived from the screen fixture builds nodes, runs frames, then reads pixels back
 * with rows counted from the top, while textures count theirs from the bottom. A derived fixture
 * that overrides SetUp must call the base one first, because the render host is created there.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace host::testing {

// Each test starts from a fresh host.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::Reset(); }
  void TearDown() override { Application::Reset(); }
};

// A fresh host with a 200 x 200 headless render host, dropped before the host resets.
class ScreenTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host_ = std::make_unique<RenderHost>(CreateHeadlessBackend(200, 200));
  }
  void TearDown() override {
    host_.reset();
    HostTest::TearDown();
  }
  // The pixel at column x, row yDown counted from the top.
  static Color32 At(const Texture& screen, int x, int yDown) { return screen.GetPixel32(x, screen.height() - 1 - yDown); }
  // Takes a new screenshot on every call; a test with many probes should take one and use the
  // static overload.
  Color32 At(int x, int yDown) { return At(*host_->Screenshot(), x, yDown); }

  std::unique_ptr<RenderHost> host_;
};

inline std::shared_ptr<Texture> Solid(int w, int h, Color32 c) {
  auto t = std::make_shared<Texture>(w, h);
  t->Fill(c);
  t->Apply();
  return t;
}

// An opaque white disc on transparent.
inline std::shared_ptr<Texture> DiscTexture(int size) {
  auto t = std::make_shared<Texture>(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      // Distances run from texel centres. At size 60 the radius is 30, so corner texel (0, 0) lies
      // 29.5 off on both axes: 1740.5 exceeds 900 and it stays transparent.
      t->SetPixel32(x, y, dx * dx + dy * dy <= r * r ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0});
    }
  }
  t->Apply();
  return t;
}

inline ::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance) {
  // Parameters are int so the difference of two byte channels cannot wrap below zero.
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
      d(got.a, want.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                       << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                       << int(want.b) << ", " << int(want.a) << ") +-" << tolerance;
}

}  // namespace host::testing
