/*
 * Builds a scene wholly from code, with every picture computed pixel by pixel into a texture.
 * RegisterDemoScene hands Build to the scene manager under a name, and Build creates the nodes,
 * attaches their components and fills in public fields. After that the components' Update methods
 * carry the motion: one turns its node, one restarts a particle burst, and one stamps paint into a
 * render texture. That render texture is shared between the painter and the material of the canvas
 * sprite, which is how strokes reach the screen.
 */
#include "apps/drawgame/DemoScene.h"

#include <cmath>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace drawgame {

namespace {

using namespace host;

// Asks shade for each pixel in turn and calls Apply once, after the last write. The parameter is a
// plain function pointer, so a lambda passed here cannot capture anything.
std::shared_ptr<Texture> Generate(int w, int h, Color32 (*shade)(int x, int y, int w, int h)) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, shade(x, y, w, h));
  }
  t->Apply();
  return t;
}

// The colour is white throughout and the shape lies in alpha alone: radius minus the distance of
// the pixel's centre from the middle, clamped to 0..1, which leaves an edge about one pixel soft.
// With w = 64 the radius is 32, and pixel (63, 32) is about 31.504 away, so its alpha is about
// 0.496. The height is ignored, so the texture has to be square.
Color32 Disc(int x, int y, int w, int) {
  float r = w * 0.5f, dx = x + 0.5f - r, dy = y + 0.5f - r;
  float a = Mathf::Clamp01(r - std::sqrt(dx * dx + dy * dy));
  return {255, 255, 255, Color32::ToByte(a)};
}

class Spinner final : public Cloneable<Spinner> {
 public:
  float degreesPerSecond = 45.0f;
  // Scaling by the frame time keeps the speed independent of the frame rate; at 45 degrees a
  // second a full turn takes 8 seconds.
  void Update() override { transform()->Rotate({0, 0, degreesPerSecond * Time::deltaTime()}); }
};

// Plays its node's burst again every `interval` seconds.
class BurstEvery final : public Cloneable<BurstEvery> {
 public:
  float interval = 1.0f;
  void Update() override {
    elapsed_ += Time::deltaTime();
    if (elapsed_ < interval) return;
    // Starting again from zero drops the overshoot, so the real period is a whole number of
    // frames: with an interval of 1.0 and frames of 0.3 s, the burst repeats every 1.2 s.
    elapsed_ = 0;
    if (auto* ps = node()->GetComponent<ParticleSystem>()) ps->Play();
  }

 private:
  float elapsed_ = 0;
};

// Stamps the pen into the canvas where the pointer is held; follows a figure of eight while
// nobody draws, so a headless run shows paint too.
class DemoPainter final : public Cloneable<DemoPainter> {
 public:
  // The canvas and the stamp start out null and Update dereferences both, so they must be set
  // before the first frame.
  std::shared_ptr<RenderTexture> canvas;
  std::shared_ptr<Texture> stamp;
  std::shared_ptr<Material> pen = std::make_shared<Material>("pen");

  void Update() override {
    Vector3 world;
    // Without a main camera the pointer cannot be converted to a world position, so even a held
    // button follows the scripted path.
    if (Input::GetMouseButton(0) && Camera::main()) {
      world = Camera::main()->ScreenToWorldPoint(Input::mousePosition());
    } else {
      float t = Time::time();
      // The vertical sine runs at twice the rate of the horizontal one, which is what closes the
      // path into an eight, reaching 1.6 units sideways and 0.9 up and down from the node.
      world = transform()->position() + Vector3(std::sin(t * 1.3f) * 1.6f, std::sin(t * 2.6f) * 0.9f, 0);
    }
    Vector3 local = transform()->InverseTransformPoint(world);
    // A canvas pixel is a local unit times 100, the canvas centred on the node.
    float px = local.x * 100.0f + canvas->width() * 0.5f;
    // Local y grows upwards but this counts from the top edge, hence the subtraction. On a 512 x
    // 512 canvas the local point (1, 1) gives px 356 and pyTop 156, so the 40 pixel stamp starts
    // at (336, 136).
    float pyTop = canvas->height() * 0.5f - local.y * 100.0f;
    Graphics::DrawTexture(*canvas, Rect(px - 20, pyTop - 20, 40, 40), *stamp, *pen);
  }
};

void Build(HostScene) {
  auto camNode = Node::Create("Main Camera");
  camNode->SetTag("MainCamera");
  camNode->transform()->SetPosition({0, 0, -10});
  auto* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 6.4f;  // 720 x 1280 at 100 pixels per unit
  cam->backgroundColor = Color(0.96f, 0.94f, 0.88f, 1);

  // Sliced panel behind the canvas.
  auto panelTex = Generate(48, 48, [](int x, int y, int w, int h) -> Color32 {
    // The frame is 12 pixels wide to agree with the borders given to Sprite::Create below; change
    // one and the other must follow, or the slices cut through the frame.
    bool edge = x < 12 || y < 12 || x >= w - 12 || y >= h - 12;
    return edge ? Color32{120, 90, 60, 255} : Color32{255, 255, 255, 255};
  });
  auto panel = Node::Create("Artboard");
  auto* panelSr = panel->AddComponent<SpriteRenderer>();
  panelSr->sprite = Sprite::Create(panelTex, Rect(0, 0, 48, 48), {0.5f, 0.5f}, 100, {12, 12, 12, 12}, "panel");
  panelSr->drawMode = SpriteDrawMode::Sliced;
  panelSr->size = {5.4f, 5.4f};
  panelSr->SetSortingOrder(-10);

  // Paint canvas: the pen stamps into a single-channel render texture; the paint material
  // shows it inside a disc-shaped region mask, tinted.
  auto canvasNode = Node::Create("PaintCanvas");
  auto canvasRt = std::make_shared<RenderTexture>(512, 512, TextureFormat::R8);
  auto* painter = canvasNode->AddComponent<DemoPainter>();
  painter->canvas = canvasRt;
  painter->stamp = Generate(64, 64, Disc);
  painter->pen->SetColor(Color::black());
  auto* canvasSr = canvasNode->AddComponent<SpriteRenderer>();
  canvasSr->sprite = Sprite::FromTexture(Generate(512, 512, Disc), 100);
  auto paint = std::make_shared<Material>("paint");
  paint->SetTexture("_PaintTex", canvasRt);
  // The sprite's own disc texture doubles as the region mask, so the two shapes cannot drift
  // apart.
  paint->SetTexture("_AlphaTex", canvasSr->sprite->texture());
  paint->SetFloat("_MinClipValue", 10 / 255.0f);
  paint->SetFloat("_MaxClipValue", 1.0f);
  paint->SetVector("_ClipMask", {0, 0, 0, 1});
  paint->SetColor(Color(0.9f, 0.3f, 0.35f, 1));
  canvasSr->SetSharedMaterial(paint);

  // Spinning tinted square.
  auto square = Node::Create("Spinner");
  square->transform()->SetPosition({-2, 4, 0});
  auto* sq = square->AddComponent<SpriteRenderer>();
  sq->sprite = Sprite::FromTexture(Generate(100, 100, [](int, int, int, int) { return Color32{255, 255, 255, 255}; }));
  sq->color = Color(0.2f, 0.6f, 1.0f, 1);
  square->AddComponent<Spinner>();

  // Stripes seen through a disc mask.
  auto stripes = Node::Create("Masked");
  stripes->transform()->SetPosition({2, 4, 0});
  auto* st = stripes->AddComponent<SpriteRenderer>();
  st->sprite = Sprite::FromTexture(Generate(120, 120, [](int x, int y, int, int) -> Color32 {
    // The sum x + y is constant along a diagonal, so the stripes slant: a sum of 14 gives 0 and
    // green, a sum of 15 gives 1 and yellow.
    return ((x + y) / 15) % 2 ? Color32{250, 190, 40, 255} : Color32{60, 160, 90, 255};
  }));
  st->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto mask = Node::Create("Mask");
  // Same position and texture size as the stripes, so the disc is centred on them; move both nodes
  // together.
  mask->transform()->SetPosition({2, 4, 0});
  mask->AddComponent<SpriteMask>()->sprite = Sprite::FromTexture(Generate(120, 120, Disc));

  // A burst of hearts' worth of dots.
  auto burst = Node::Create("Burst");
  burst->transform()->SetPosition({0, -4, 0});
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->burstCount = 40;
  ps->startSpeed = 1.5f;
  ps->startLifetime = 1.5f;
  ps->startSize = 0.3f;
  ps->startColor = Color(1, 0.4f, 0.6f, 1);
  ps->SetSortingOrder(10);
  // This gives the first burst; the timer of BurstEvery starts at zero and adds its first replay
  // only after a full interval.
  ps->playOnAwake = true;
  burst->AddComponent<BurstEvery>();
}

}  // namespace

void RegisterDemoScene() { SceneManager::RegisterScene("Demo", Build); }

}  // namespace drawgame
