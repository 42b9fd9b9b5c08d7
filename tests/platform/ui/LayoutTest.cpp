/*
 * Sets up layout groups with known paddings, spacings and child sizes, steps a Frame so that the
 * layout is applied, and compares the children's rectangles with sums done by hand. Sizes are read
 * from the local rectangle, positions from world corners shifted so that the tested group is
 * centred on zero. The last test reads the collected log instead of the geometry.
 */
#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace host::ui_testing {
namespace {

class LayoutTest : public UiTest {
 protected:
  // Corners 0 and 2 are diagonally opposite, so their mean is the centre whatever the pivot or
  // anchors are. Subtracting (200, 300) moves the origin to the middle of the canvas.
  static Vector2 Center(Node* n) {
    Vector3 c[4];
    n->rectTransform()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f - 200.0f, (c[0].y + c[2].y) * 0.5f - 300.0f};
  }
  static Vector2 Size(Node* n) { return n->rectTransform()->rect().size(); }
};

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenByPaddingSpacingAndFlexibleSize) {
  Node* canvas = MakeCanvas();
  Node* row = Child(canvas, "Row", {300, 50});
  auto* g = row->AddComponent<HorizontalLayoutGroup>();
  g->padding = {10, 10, 5, 5};
  g->spacing = 20;
  // With forced expansion A would also claim part of the spare width, and B alone could not take
  // all of it.
  g->childForceExpandWidth = false;
  Node* a = Child(row, "A", {0, 0});
  auto* ea = a->AddComponent<LayoutElement>();
  ea->preferredWidth_ = 60;
  Node* b = Child(row, "B", {0, 0});
  auto* eb = b->AddComponent<LayoutElement>();
  eb->preferredWidth_ = 40;
  eb->flexibleWidth_ = 1;  // takes what is left: 300 - 20 - 20 - 60 = 200
  Frame();
  // Neither child asks for a height; both get the row's 50 less 5 of padding above and below.
  EXPECT_EQ(Size(a), Vector2(60, 40));
  EXPECT_EQ(Size(b), Vector2(200, 40));
  EXPECT_NEAR(Center(a).x, -150 + 10 + 30, 1e-3f);
  EXPECT_NEAR(Center(b).x, -150 + 10 + 60 + 20 + 100, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupWithFitterGrowsToItsTexts) {
  Node* canvas = MakeCanvas();
  Node* col = Child(canvas, "Column", {200, 10});
  auto* g = col->AddComponent<VerticalLayoutGroup>();
  g->spacing = 4;
  g->childForceExpandHeight = false;
  auto* fit = col->AddComponent<ContentSizeFitter>();
  // The fitter replaces the initial height of 10 by the preferred one: three lines plus two gaps
  // of 4.
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) {
    auto* t = Child(col, "Line" + std::to_string(i), {0, 0})->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText("row");
  }
  Frame();
  float line = Font::Default()->LineHeight(20);
  EXPECT_NEAR(Size(col).y, 3 * line + 8, 0.5f);
  EXPECT_NEAR(Center(col->GetChild(0)).y - Center(col->GetChild(1)).y, line + 4, 0.5f);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  Node* canvas = MakeCanvas();
  Node* grid = Child(canvas, "Grid", {220, 220});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {20, 10};
  // Two cells and a gap fill the width exactly (2 x 100 + 20 = 220), so the centres lie at -60 and
  // 60. The first row is centred at 110 - 25 = 85; the third child wraps and sits 50 + 10 lower,
  // at 25.
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  for (int i = 0; i < 3; ++i) Child(grid, "C" + std::to_string(i), {1, 1})->AddComponent<Image>();
  Frame();
  EXPECT_EQ(Size(grid->GetChild(2)), Vector2(100, 50));
  EXPECT_NEAR(Center(grid->GetChild(0)).x, -60.0f, 1e-3f);
  EXPECT_NEAR(Center(grid->GetChild(1)).x, 60.0f, 1e-3f);
  EXPECT_NEAR(Center(grid->GetChild(0)).y, 85.0f, 1e-3f);
  EXPECT_NEAR(Center(grid->GetChild(2)).y, 25.0f, 1e-3f) << "second row";
}

TEST_F(LayoutTest, ChildrenThatCannotFitAreReportedOnceNamingTheNode) {
  Node* canvas = MakeCanvas();
  Node* row = Child(canvas, "Toolbar", {100, 40});
  row->AddComponent<HorizontalLayoutGroup>();
  for (int i = 0; i < 2; ++i)
    Child(row, "B" + std::to_string(i), {0, 0})->AddComponent<LayoutElement>()->minWidth_ = 80;
  Frame();
  // The children still do not fit in the second frame, yet the message must not be logged again.
  Frame();
  int count = 0;
  for (const auto& l : logs)
    count += l.find("layout of \"Canvas/Toolbar\" cannot fit its children") != std::string::npos;
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(Logged("they need 160 on the horizontal axis, it has 100"));
}

}  // namespace
}  // namespace host::ui_testing
