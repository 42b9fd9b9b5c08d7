#include <gtest/gtest.h>

#include "platform/render/RenderBackend.h"
#include "RenderFixture.h"

namespace host {
namespace {

using testing::Near;
using testing::Solid;

void Quad(DrawList& list, std::shared_ptr<const Texture> tex, float x0, float y0, float x1, float y1,
          Color32 c = {255, 255, 255, 255}, SortKey key = {}) {
  Vertex v[4] = {{x0, y0, c, 0, 0}, {x1, y0, c, 1, 0}, {x1, y1, c, 1, 1}, {x0, y1, c, 0, 1}};
  list.AddQuad(key, std::move(tex), v);
}

TEST(HeadlessBackend, DrawsTexturedTintedAndUntexturedItemsInOrder) {
  auto backend = CreateHeadlessBackend(64, 32);
  EXPECT_TRUE(backend->headless());
  backend->Clear(nullptr, Color(0, 0, 0, 1));
  DrawList list;
  Quad(list, Solid(4, 4, {255, 255, 255, 255}), 0, 0, 32, 32, {255, 0, 0, 255}, {0, 1});  // red tint
  Quad(list, nullptr, 16, 0, 48, 16, {0, 0, 255, 255}, {0, 0});                            // below the red
  Quad(list, Solid(4, 4, {0, 255, 0, 128}), 40, 16, 64, 32);                               // half green
  list.Sort();
  backend->Submit(list, nullptr);
  auto screen = backend->ReadScreen();
  // ReadScreen is bottom row first: target row y is screen row 31 - y.
  auto at = [&](int x, int yDown) { return screen->GetPixel32(x, 31 - yDown); };
  EXPECT_TRUE(Near(at(8, 8), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(Near(at(20, 8), {255, 0, 0, 255}, 2)) << "order 1 draws over order 0";
  EXPECT_TRUE(Near(at(40, 8), {0, 0, 255, 255}, 2));
  EXPECT_TRUE(Near(at(50, 24), {0, 128, 0, 255}, 3));
}

TEST(HeadlessBackend, UploadsOnlyTheChangedRectangleAndDropsDeadMirrors) {
  auto backend = CreateHeadlessBackend(16, 16);
  auto canvas = std::make_shared<Texture>(512, 512);
  backend->Upload(*canvas);
  EXPECT_EQ(backend->stats().uploadedBytes, 512u * 512u * 4u);
  backend->ResetStats();
  for (int y = 100; y < 170; ++y) {
    for (int x = 200; x < 270; ++x) canvas->SetPixel32(x, y, {255, 255, 255, 255});
  }
  canvas->Apply();
  backend->Upload(*canvas);
  EXPECT_EQ(backend->stats().uploadedBytes, 70u * 70u * 4u);
  backend->Upload(*canvas);
  EXPECT_EQ(backend->stats().uploads, 1u) << "unchanged textures are not uploaded again";

  EXPECT_EQ(backend->MirrorCount(), 1u);
  canvas.reset();
  DrawList empty;
  for (int i = 0; i < 64; ++i) backend->Submit(empty, nullptr);
  EXPECT_EQ(backend->MirrorCount(), 0u);
}

TEST(HeadlessBackend, RenderTextureTargetsAreReadBackBottomRowFirst) {
  auto backend = CreateHeadlessBackend(8, 8);
  auto rt = std::make_shared<RenderTexture>(16, 16);
  backend->Clear(rt.get(), Color(1, 1, 0, 1));
  DrawList list;
  Quad(list, nullptr, 0, 0, 16, 8, {0, 255, 255, 255});  // target rows 0-7 are the bottom
  backend->Submit(list, rt.get());
  EXPECT_TRUE(Near(rt->GetPixel32(4, 2), {0, 255, 255, 255}, 1));
  EXPECT_TRUE(Near(rt->GetPixel32(4, 13), {255, 255, 0, 255}, 1));
  backend->ResetStats();
  backend->Upload(*rt);
  EXPECT_EQ(backend->stats().uploadedBytes, 0u) << "read-back pixels are not uploaded again";
}

TEST(HeadlessBackend, SingleChannelTexturesDrawAsTheyRead) {
  struct Case {
    TextureFormat format;
    Color32 want;  // over black, value 200
  } cases[] = {{TextureFormat::R8, {200, 0, 0, 255}}, {TextureFormat::Alpha8, {200, 200, 200, 255}}};
  for (const Case& c : cases) {
    auto backend = CreateHeadlessBackend(8, 8);
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    auto tex = std::make_shared<Texture>(4, 4, c.format);
    tex->Fill({200, 200, 200, 200});
    DrawList list;
    Quad(list, tex, 0, 0, 8, 8);
    backend->Submit(list, nullptr);
    EXPECT_TRUE(Near(backend->ReadScreen()->GetPixel32(4, 4), c.want, 2)) << static_cast<int>(c.format);
  }
}

TEST(HeadlessBackend, BadSizeIsAClearError) {
  EXPECT_THROW(CreateHeadlessBackend(0, 10), RenderError);
}

}  // namespace
}  // namespace host
