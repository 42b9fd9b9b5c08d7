// A widget gallery built from a node template and drawn by the headless back end; the
// screenshot is written to the test temp folder as ui_gallery.png.

#include <cmath>
#include <cstdlib>

#include "UiFixture.h"
#include "platform/core/Template.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/common/TempDir.h"

namespace host::ui_testing {
namespace {

using FV = FieldValue;

// Templates hold a vector as an array of two numbers.
FV V2(float x, float y) { return FV::MakeArray({x, y}); }

// A rect transform: anchors, anchored position and size.
FV Place(Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
  return FV::MakeObject({{"anchorMin", V2(aMin.x, aMin.y)},
                         {"anchorMax", V2(aMax.x, aMax.y)},
                         {"pivot", V2(pivot.x, pivot.y)},
                         {"anchoredPosition", V2(pos.x, pos.y)},
                         {"sizeDelta", V2(size.x, size.y)}});
}
// Centred on the parent's top edge at `y` below it.
FV Top(float y, Vector2 size, float x = 0) { return Place({0.5f, 1}, {0.5f, 1}, {x, -y}, size); }
// Anchors on the parent's opposite corners with no size added make the rect equal to the parent's,
// whatever size that has.
FV Fill() { return Place({0, 0}, {1, 1}, {0, 0}, {0, 0}); }

NodeTemplate UI(std::string name, FV rect, std::vector<ComponentTemplate> comps,
                std::vector<NodeTemplate> kids = {}) {
  NodeTemplate t;
  t.name = std::move(name);
  // Marks the node as having a rect transform, so the fields in transform are anchors, pivot and
  // size as built by Place.
  t.rect = true;
  t.transform = std::move(rect);
  t.components = std::move(comps);
  t.children = std::move(kids);
  return t;
}
ComponentTemplate C(std::string kind, std::initializer_list<std::pair<std::string, FV>> fields = {}) {
  return {std::move(kind), FV::MakeObject(fields)};
}
// Labels take no rays, so a click on a button's text reaches the button's own image, and the
// toggle's label is no part of its click area.
ComponentTemplate Label(const std::string& text, int size, const std::string& color = "#202020",
                        const std::string& align = "MiddleCenter") {
  return C(
      "Text",
      {{"text", text}, {"fontSize", size}, {"color", color}, {"alignment", align}, {"raycastTarget", false}});
}
// The path starts below the template's root and leaves out the root's name: "Toggle/Box/Check",
// not "Gallery/Toggle/Box/Check".
FV Ref(const std::string& path) { return FV::MakeObject({{"node", path}}); }

// A rounded panel sprite: white with a soft 12-pixel corner radius, sliced by 16-pixel borders.
SpritePtr RoundedSprite() {
  const int n = 48;
  auto t = std::make_shared<Texture>(n, n);
  const float r = 12.0f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // The nearest point of the inner square from 12 to 36, measured from the pixel's centre.
      // Along a straight edge only one coordinate is clamped, so the distance is the plain one to
      // that edge; in a corner both are, which gives the round shape.
      float cx = std::clamp(x + 0.5f, r, n - r), cy = std::clamp(y + 0.5f, r, n - r);
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Coverage falls from 1 to 0 over one pixel around the radius. Pixel (24, 0) has d = 11.5
      // and alpha 255; pixel (3, 3) has d = 12.02, coverage 0.48 and alpha 122; pixel (0, 0) has d
      // = 16.26 and alpha 0.
      auto a = static_cast<std::uint8_t>(std::lround(std::clamp(r - d + 0.5f, 0.0f, 1.0f) * 255));
      t->SetPixel32(x, y, {255, 255, 255, a});
    }
  }
  t->Apply();
  // The borders are wider than the 12-pixel radius, so the whole curve lies in the corner slices
  // and keeps its shape when the sprite is stretched. Only the 16 pixels between the borders grow.
  return Sprite::Create(t, Rect(0, 0, n, n), {0.5f, 0.5f}, 100.0f, {16, 16, 16, 16}, "rounded");
}

// Builds only the description of the tree; nodes come into being when a test instantiates it. The
// tests depend on its names, positions and colours, so moving or renaming a widget here means
// changing the points and paths they use.
NodeTemplate Gallery() {
  std::vector<NodeTemplate> rows;
  // Eight rows of 30, seven gaps of 6 and padding of 8 at top and bottom make the content 298
  // high. That is more than the 200 of the scroll view, so there is something to scroll; with five
  // rows or fewer it would fit.
  for (int i = 0; i < 8; ++i) {
    rows.push_back(
        UI("Row" + std::to_string(i), Place({0, 1}, {1, 1}, {0, 0}, {0, 30}),
           {C("Image",
              {{"sprite", "rounded"}, {"type", "Sliced"}, {"color", i % 2 == 0 ? "#E8F0FF" : "#D0E0FF"}}),
            C("LayoutElement", {{"preferredHeight", 30}})},
           {UI("Label", Fill(), {Label("Item " + std::to_string(i + 1), 16, "#203050")})}));
  }
  std::vector<NodeTemplate> swatches;
  for (const char* c : {"#E53935", "#43A047", "#1E88E5", "#FDD835"}) {
    // The position and size are placeholders, since the horizontal layout group on the parent
    // arranges the swatches.
    swatches.push_back(UI(std::string("Swatch") + c, Place({0, 0}, {0, 0}, {0, 0}, {10, 10}),
                          {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}, {"color", c}})}));
  }
  // The reference resolution is 400x600, so on a screen of that size one template unit is one
  // pixel and the numbers given to Top can be read as pixels. Top(85, {160, 44}, -95) puts the
  // button's centre at x = 200 - 95 = 105, 85 below the top edge. Later siblings draw over earlier
  // ones, so the background comes first.
  return UI(
      "Gallery", Fill(),
      {C("Canvas"),
       C("CanvasScaler", {{"uiScaleMode", "ScaleWithScreenSize"}, {"referenceResolution", V2(400, 600)}}),
       C("GraphicRaycaster")},
      {
          UI("Background", Fill(), {C("Image", {{"color", "#2B3A55"}})}),
          UI("Title", Top(30, {380, 40}),
             {C("RichText", {{"text", "Widget <color=#FFD54F>gallery</color> 画笔"},
                             {"fontSize", 28},
                             {"alignment", "MiddleCenter"},
                             {"outlineColor", "#000000"},
                             {"outlineWidth", 0.15}})}),
          UI("Button", Top(85, {160, 44}, -95),
             {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}, {"color", "#4CAF50"}}), C("Button")},
             {UI("Label", Fill(), {Label("Play", 22, "#FFFFFF")})}),
          UI("Disabled", Top(85, {160, 44}, 95),
             {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}, {"color", "#4CAF50"}}),
              C("Button", {{"interactable", false}})},
             {UI("Label", Fill(), {Label("Locked", 22, "#FFFFFF")})}),
          UI("Toggle", Top(140, {160, 36}, -95),
             {C("Toggle", {{"isOn", true},
                           {"graphic", Ref("Toggle/Box/Check")},
                           {"targetGraphic", Ref("Toggle/Box")}})},
             {UI("Box", Place({0, 0.5f}, {0, 0.5f}, {18, 0}, {30, 30}),
                 {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}})},
                 {UI("Check", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 18}),
                     {C("Image", {{"color", "#1E88E5"}})})}),
              UI("Label", Place({0, 0}, {1, 1}, {20, 0}, {-40, 0}),
                 {Label("Sound", 20, "#FFFFFF", "MiddleLeft")})}),
          UI("Radial", Top(140, {44, 44}, 95),
             {C("Image", {{"sprite", "rounded"},
                          {"type", "Filled"},
                          {"fillMethod", "Radial360"},
                          {"fillAmount", 0.7},
                          {"color", "#FF7043"}})}),
          UI("Slider", Top(190, {340, 20}),
             {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}, {"color", "#90A4AE"}}),
              C("Slider", {{"fillRect", Ref("Slider/Fill Area/Fill")},
                           {"handleRect", Ref("Slider/Handle Area/Handle")},
                           {"value", 0.6}})},
             {UI("Fill Area", Fill(), {},
                 {UI("Fill", Place({0, 0}, {0, 1}, {0, 0}, {0, 0}),
                     {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}, {"color", "#FFCA28"}})})}),
              UI("Handle Area", Fill(), {},
                 {UI("Handle", Place({0, 0}, {0, 1}, {0, 0}, {28, 8}),
                     {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}})})})}),
          UI("Swatches", Top(235, {340, 40}),
             {C("HorizontalLayoutGroup", {{"spacing", 10}, {"childForceExpandWidth", true}})}, swatches),
          UI("Input", Top(285, {340, 40}),
             {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}}),
              C("InputField",
                {{"textComponent", Ref("Input/Text")}, {"placeholder", Ref("Input/Placeholder")}})},
             {UI("Placeholder", Place({0, 0}, {1, 1}, {0, 0}, {-20, 0}),
                 {Label("Your name...", 18, "#9E9E9E", "MiddleLeft")}),
              UI("Text", Place({0, 0}, {1, 1}, {0, 0}, {-20, 0}), {Label("", 18, "#202020", "MiddleLeft")})}),
          UI("Dropdown", Top(335, {340, 40}),
             {C("Image", {{"sprite", "rounded"}, {"type", "Sliced"}}),
              C("Dropdown", {{"captionText", Ref("Dropdown/Label")},
                             {"options", FV::MakeArray({"Easy", "Hard"})},
                             {"value", 1}})},
             {UI("Label", Place({0, 0}, {1, 1}, {0, 0}, {-20, 0}),
                 {Label("", 18, "#202020", "MiddleLeft")})}),
          UI("Scroll View", Top(470, {340, 200}),
             {C("Image", {{"color", "#FFFFFF30"}}),
              C("ScrollRect", {{"content", Ref("Scroll View/Viewport/Content")},
                               {"viewport", Ref("Scroll View/Viewport")},
                               {"horizontal", false}})},
             {UI("Viewport", Fill(), {C("RectMask2D")},
                 {UI("Content", Place({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}),
                     {C("VerticalLayoutGroup",
                        {{"spacing", 6},
                         {"padding", FV::MakeObject({{"left", 8}, {"right", 8}, {"top", 8}, {"bottom", 8}})},
                         {"childForceExpandHeight", false}}),
                      C("ContentSizeFitter", {{"verticalFit", "PreferredSize"}})},
                     rows)})}),
      });
}

class GalleryTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rounded = RoundedSprite();
    // The resolver captures this fixture and reads its sprite at lookup time, so the context must
    // not be used after the fixture is gone.
    ctx = TemplateContext("Assets/Res/UI/Gallery.prefab", [this](const std::string& key,
                                                                 const std::type_info& type) {
      // The pointer is returned without its type, so the type is checked as well as the key;
      // otherwise a request for another kind of asset named "rounded" would get a sprite. Any
      // other key yields null, which is how "nope.png" counts as missing.
      return key == "rounded" && type == typeid(Sprite) ? std::static_pointer_cast<void>(rounded) : nullptr;
    });
  }
  void TearDown() override {
    // The toolkit draws through the host's renderer: unhook it before the host goes.
    UISystem::Uninstall();
    // Does nothing in tests that never made a host or have already released it.
    host.reset();
    UiTest::TearDown();
  }
  SpritePtr rounded;
  TemplateContext ctx;
  // A member rather than a local of the test, so that when a failed ASSERT leaves a test early,
  // TearDown can still uninstall the toolkit before the renderer goes.
  std::unique_ptr<RenderHost> host;
};

TEST_F(GalleryTest, TemplateGalleryDrawsHeadlessAndResponds) {
  host = std::make_unique<RenderHost>(CreateHeadlessBackend(400, 600));
  // The toolkit must be given this renderer before the frames run, or they would not draw into the
  // host whose screenshot is taken.
  UISystem::Install(&host->renderer());
  auto root = InstantiateTemplate(Gallery(), nullptr, ctx);
  for (int i = 0; i < 3; ++i) Frame();
  auto shot = host->Screenshot();
  SavePng(*shot, testing_support::ScreenshotPath("ui_gallery.png"));
  // Screen rows count from the bottom: a point y from the top is row 599 - y.
  auto at = [&](int x, int yFromTop) { return shot->GetPixel32(x, 599 - yFromTop); };
  EXPECT_EQ(at(5, 5), (Color32{0x2B, 0x3A, 0x55, 255})) << "background";
  // Taken 40 pixels left of the button's centre to stay clear of the label's letters. The face
  // spans x 25 to 185.
  Color32 button = at(105 - 40, 85);
  EXPECT_EQ(button, (Color32{0x4C, 0xAF, 0x50, 255})) << "button face";
  // The mirrored point on the locked button. Both buttons have the same image colour, so a lower
  // green value can only come from the disabled state.
  Color32 disabled = at(295 + 40, 85);
  EXPECT_LT(disabled.g, button.g) << "the locked button is dimmed";
  // The slider spans x 30 to 370, and at 0.6 its fill ends near 30 + 0.6 * 340 = 234. The point at
  // 60 is on the fill, with red 255, and the one at 330 on the track, with red 144; 200 separates
  // the two.
  Color32 fill = at(60, 190), empty = at(330, 190);
  EXPECT_GT(fill.r, 200);
  EXPECT_LT(empty.r, 200) << "slider filled to 0.6 only";

  // The template's references were resolved and the widgets respond.
  auto* slider = root->Find("Slider")->GetComponent<Slider>();
  EXPECT_NEAR(slider->value(), 0.6f, 1e-6f);
  auto* dropdown = root->Find("Dropdown")->GetComponent<Dropdown>();
  // The label's text is empty in the template, so "Hard" shows that the dropdown found its caption
  // and wrote option 1 into it.
  EXPECT_EQ(root->Find("Dropdown/Label")->GetComponent<Text>()->text(), "Hard");
  int clicks = 0;
  root->Find("Button")->GetComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  // Input points count y from the bottom, so a widget 85 below the top is clicked at 600 - 85.
  Click({105, 600 - 85});
  EXPECT_EQ(clicks, 1);
  auto* scroll = root->Find("Scroll View")->GetComponent<ScrollRect>();
  // The template gives the content no height; the size fitter has to work it out from the rows.
  // Unless it exceeds the view's 200, the drag below has nothing to move.
  EXPECT_GT(root->Find("Scroll View/Viewport/Content")->rectTransform()->rect().height, 200.0f);
  // Pulls upwards by 80 pixels inside the scroll view, which lies 370 to 570 below the top. The
  // normalized position is 1 at the top of the list and drops as later rows come into view.
  Drag({200, 600 - 500}, {200, 600 - 420}, 4);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f) << "dragged down the list";
  for (int i = 0; i < 2; ++i) Frame();
  SavePng(*host->Screenshot(), testing_support::ScreenshotPath("ui_gallery_scrolled.png"));

  // Typing into the field and opening the dropdown: the list draws over the scroll view.
  Click({200, 600 - 285});
  EventSystem::FeedText("Ann");
  Frame();
  Click({200, 600 - 335});
  ASSERT_TRUE(dropdown->IsExpanded());
  for (int i = 0; i < 2; ++i) Frame();
  // The at lambda holds shot by reference, so from here on it reads the new picture.
  shot = host->Screenshot();
  SavePng(*shot, testing_support::ScreenshotPath("ui_gallery_dropdown.png"));
  EXPECT_EQ(root->Find("Input")->GetComponent<InputField>()->text(), "Ann");
  Color32 list = at(300, 355 + 20);  // first row of the list, where the scroll view's frame was
  EXPECT_GT(list.r, 200);
  EXPECT_GT(list.b, 200);
}

// Draws the gallery through a back end and returns its screen.
std::shared_ptr<Texture> DrawGallery(std::unique_ptr<RenderHost>& host,
                                     std::unique_ptr<RenderBackend> backend, TemplateContext& ctx) {
  // The host is the fixture's own member, passed by reference, so TearDown can still clean up if
  // something below throws. On a normal return it is empty again, ready for a call with another
  // back end.
  host = std::make_unique<RenderHost>(std::move(backend));
  UISystem::Install(&host->renderer());
  auto root = InstantiateTemplate(Gallery(), nullptr, ctx);
  for (int i = 0; i < 3; ++i) Application::RunFrame(1.0f / 60.0f);
  auto shot = host->Screenshot();
  // The order matters: the nodes go while the toolkit is still installed, the toolkit lets go of
  // the renderer next, and the host that owns the renderer goes last. The screenshot was taken
  // before that and is held by its own pointer.
  DestroyImmediate(root.get());
  UISystem::Uninstall();
  host.reset();
  return shot;
}

TEST_F(GalleryTest, GalleryScalesToALargerScreen) {
  // Both ratios to the reference are equal, 600/400 = 900/600 = 1.5, so the result does not depend
  // on how the scaler weighs width against height.
  auto shot = DrawGallery(host, CreateHeadlessBackend(600, 900), ctx);
  SavePng(*shot, testing_support::ScreenshotPath("ui_gallery_600x900.png"));
  // Everything is 1.5 times larger: the button face is at (105, 85) * 1.5 from the top left.
  EXPECT_EQ(shot->GetPixel32(static_cast<int>(65 * 1.5f), 899 - static_cast<int>(85 * 1.5f)),
            (Color32{0x4C, 0xAF, 0x50, 255}));
}

TEST_F(GalleryTest, BothBackEndsDrawTheSameGallery) {
  auto headless = DrawGallery(host, CreateHeadlessBackend(400, 600), ctx);
  std::unique_ptr<RenderBackend> window;
  try {
    WindowOptions o;
    o.width = 400;
    o.height = 600;
    o.vsync = false;
    window = CreateWindowBackend(o);  // the dummy video driver gives it a software surface
  } catch (const RenderError& e) {
    // Skips the test where no window can be opened, so such a machine reports no failure. The
    // headless host is already released by then.
    GTEST_SKIP() << "no window back end here: " << e.what();
  }
  auto windowed = DrawGallery(host, std::move(window), ctx);
  // Sizes must agree before the loop, which reads both pictures with the headless one's bounds.
  ASSERT_EQ(windowed->width(), headless->width());
  ASSERT_EQ(windowed->height(), headless->height());
  int differing = 0;
  for (int y = 0; y < headless->height(); ++y) {
    for (int x = 0; x < headless->width(); ++x) {
      Color32 a = headless->GetPixel32(x, y), b = windowed->GetPixel32(x, y);
      // A pixel counts once if any colour channel is off by more than 8, which leaves room for
      // small rounding differences. Alpha is not compared.
      if (std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8) ++differing;
    }
  }
  // For 400x600 the limit is 240000 / 200 = 1200 pixels.
  EXPECT_LT(differing, headless->width() * headless->height() / 200)
      << "at most half a percent of the pixels differ";
}

TEST_F(GalleryTest, ClonedWidgetsPointIntoTheirCloneAndWork) {
  auto original = InstantiateTemplate(Gallery(), nullptr, ctx);
  // Both trees occupy the same place on the screen, so the original is switched off to leave the
  // clone as the only one that can be hit. The clone is then switched on explicitly.
  original->SetActive(false);
  auto copy = Instantiate(*original);
  copy->SetActive(true);
  Frame();
  auto* slider = copy->Find("Slider")->GetComponent<Slider>();
  // Compares addresses, not values: a reference copied unchanged would point at the original's
  // fill, which looks the same but belongs to the other tree.
  EXPECT_EQ(slider->fillRect.Get(), copy->Find("Slider/Fill Area/Fill")->rectTransform());
  auto* scroll = copy->Find("Scroll View")->GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content.Get(), copy->Find("Scroll View/Viewport/Content")->rectTransform());
  auto* toggle = copy->Find("Toggle")->GetComponent<Toggle>();
  EXPECT_EQ(toggle->graphic.Get(), copy->Find("Toggle/Box/Check")->GetComponent<Graphic>());
  EXPECT_TRUE(toggle->isOn());
  // The toggle is 160 wide and centred at x 105, so its left edge is at 25; the box's centre is 18
  // further in, at 43.
  Click({43, 600 - 140});  // on the check box (the label takes no rays)
  EXPECT_FALSE(toggle->isOn()) << "the clone's toggle takes the click";
  // The click must change the clone's state alone, so the original is still on.
  EXPECT_TRUE(original->Find("Toggle")->GetComponent<Toggle>()->isOn());
  // Destroying the original leaves the clone's references alone.
  Destroy(original.get());
  // Lets the destruction take effect before the clone is used again. Opening the dropdown
  // afterwards exercises the clone with its source gone.
  Frame();
  EXPECT_EQ(copy->Find("Dropdown/Label")->GetComponent<Text>()->text(), "Hard");
  Click({200, 600 - 335});
  EXPECT_TRUE(copy->Find("Dropdown")->GetComponent<Dropdown>()->IsExpanded());
}

TEST_F(GalleryTest, BadTemplatesNameTheNodeKindAndField) {
  // The message is only the part that must occur in the error's text. The templates are copied
  // into the table, so unknownField can be used again after the loop.
  struct Case {
    const char* what;
    NodeTemplate tmpl;
    const char* message;
  };
  NodeTemplate unknownField =
      UI("Root", Fill(), {C("Canvas")}, {UI("Play", Fill(), {C("Button", {{"clickSound", 1}})})});
  NodeTemplate missingSprite =
      UI("Root", Fill(), {C("Canvas")}, {UI("Icon", Fill(), {C("Image", {{"sprite", "nope.png"}})})});
  NodeTemplate missingFont =
      UI("Root", Fill(), {C("Canvas")}, {UI("Title", Fill(), {C("Text", {{"font", "/no/Font.ttf"}})})});
  // Here the field exists and has the right type; it is the value 0 that is rejected.
  NodeTemplate badGrid = UI("Root", Fill(), {C("Canvas")},
                            {UI("Grid", Fill(), {C("GridLayoutGroup", {{"constraintCount", 0}})})});
  // Paths start at the template's root, whose only child is List, so "Viewport/Content" leads
  // nowhere.
  NodeTemplate badRef = UI("Root", Fill(), {C("Canvas")},
                           {UI("List", Fill(), {C("ScrollRect", {{"content", Ref("Viewport/Content")}})})});
  const Case cases[] = {
      {"unknown field", unknownField, "node 'Root/Play', component 'Button'"},
      {"missing sprite", missingSprite, "node 'Root/Icon', component 'Image'"},
      {"missing font", missingFont, "font not found: /no/Font.ttf"},
      {"bad grid", badGrid, "constraintCount must be at least 1, got 0"},
      {"dangling reference", badRef, "node path 'Viewport/Content' not found"},
  };
  for (const auto& c : cases) {
    try {
      InstantiateTemplate(c.tmpl, nullptr, ctx);
      // Reached only when a bad template is accepted. An exception of another type is not caught
      // here and fails the test.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // The loop has already shown that this template throws, so there is no failure for the case
  // without an error. This adds that the message names the offending field besides the node and
  // component.
  try {
    InstantiateTemplate(unknownField, nullptr, ctx);
  } catch (const TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("clickSound"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace host::ui_testing
