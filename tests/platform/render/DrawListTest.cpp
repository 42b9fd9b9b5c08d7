/*
 * Checks that a draw list sorts its items without breaking their links to their vertices, and that
 * it refuses malformed meshes whole.
 */
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(DrawList, SortsByLayerThenOrderThenSubmission) {
  DrawList list;
  Vertex q[4];
  struct Add {
    int layer, order;
  } adds[] = {{1, 0}, {0, 5}, {0, -2}, {0, 5}, {1, -9}, {0, 0}};
  for (const Add& a : adds) list.AddQuad({a.layer, a.order}, nullptr, q);
  list.Sort();
  std::vector<std::uint32_t> seq;
  for (const DrawItem& i : list.items()) seq.push_back(i.seq);
  // Layer 0 comes first with orders -2, 0, 5, 5; the two equal ones keep submission order, 1
  // before 3.
  EXPECT_EQ(seq, (std::vector<std::uint32_t>{2, 5, 1, 3, 4, 0}));
  // Indices stay valid after sorting: each quad's first index points at its own vertices.
  for (const DrawItem& i : list.items()) EXPECT_EQ(list.indices()[i.firstIndex], static_cast<int>(i.seq * 4));
}

TEST(DrawList, BadMeshesAreRefused) {
  DrawList list;
  Vertex v[3];
  int outOfRange[] = {0, 1, 3};
  EXPECT_THROW(list.AddMesh({}, nullptr, v, outOfRange), RenderError);
  // Two indices do not make a triangle.
  int partial[] = {0, 1};
  EXPECT_THROW(list.AddMesh({}, nullptr, v, partial), RenderError);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace host
