/*
 * Builds a region's mask at once and its coloured fill on demand, with both sprites loaded in the
 * background. Awake creates the mask node switched off and starts LoadMask; Finish adds a fill
 * node under it and starts LoadFill, which switches the mask on when the sprite is there. The
 * counter fillLoad_ ties each fill load to the close that started it, so Reset, a newer Finish or
 * OnDestroy can disown a load in flight.
 */
#include "game/paint/OnePaintUnit.h"

#include <filesystem>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "game/data/ConfigTable.h"
#include "game/data/DrawingConstants.h"
#include "game/paint/PaintGameFsm.h"
#include "platform/render/Sprite.h"

namespace game {

namespace {

// The file name without folder or extension, used as a node name: "a/b/red.png" gives "red".
std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

const ImageData* OnePaintUnit::Picture() const {
  return ImageDataFactory::Instance() ? ImageDataFactory::Instance()->Get(pictureId_) : nullptr;
}

void OnePaintUnit::Awake(int id, int index, host::NodeRef root) {
  IsNewCreate = true;
  pictureId_ = id;
  curIndex_ = index;
  const ImageData* picture = Picture();
  const std::string path = picture ? ValueAt(picture->PaintPaths, static_cast<std::size_t>(index)) : std::string();
  host::Node* r = root.Get();
  auto node = host::Node::Create(Stem(path), r);
  maskNode_ = node;
  // Stays off until LoadFill has a sprite to show.
  node->SetActive(false);
  node->SetLayer(LayerTools::PaintLayer());
  auto* mask = node->AddComponent<host::SpriteMask>();
  mask->alphaCutoff = 0.5f;
  mask->isCustomRangeActive = true;
  // Each index gets a sorting order of its own. Index 3 has front at the maximum minus 3 and back
  // at the maximum minus 4, so only order maximum minus 3 falls inside.
  mask->frontSortingOrder = SpriteSortHelper::PaintSpriteSortMax - index;
  // Only this region's own fill: the range is (back, front].
  mask->backSortingOrder = mask->frontSortingOrder - 1;
  // Nobody awaits this load, so LoadMask handles its own exceptions.
  LoadMask(path).Coroutine();
}

fw::KTask<> OnePaintUnit::LoadMask(std::string path) {
  auto self = Shared<OnePaintUnit>();
  maskLoading_ = true;
  try {
    auto sprite = co_await LevelRes(*this).LoadAsset<host::Sprite>(path);
    // Cleared on every way out, failure included, or Settled would stay false and keep its callers
    // waiting.
    maskLoading_ = false;
    if (IsDisposed()) co_return;
    if (host::SpriteMask* m = paintSp()) m->sprite = sprite;
  } catch (const fw::OperationCanceledError&) {
    maskLoading_ = false;  // the level went while loading: nothing to report
  } catch (const std::exception& e) {
    maskLoading_ = false;
    fw::Log::Error(fmt::format("line level: region mask {0} failed to load: {1}", path, e.what()));
  }
}

host::SpriteMask* OnePaintUnit::paintSp() const {
  host::Node* n = maskNode_.Get();
  return n ? n->GetComponent<host::SpriteMask>() : nullptr;
}

host::Vector3 OnePaintUnit::GetStartPos() const {
  const ImageData* picture = Picture();
  const host::Vector2 p = picture ? ValueAt(picture->PaintStartPos, static_cast<std::size_t>(curIndex_)) : host::Vector2{0, 0};
  return {p.x, p.y, 0.0f};
}

void OnePaintUnit::Reset() {
  if (host::Node* n = maskNode_.Get()) n->SetActive(false);
  IsNewCreate = true;
  // The disowned load returns without touching fillLoading_, so the flag is cleared here.
  ++fillLoad_;
  fillLoading_ = false;
  if (host::Node* f = fillNode_.Get()) host::Destroy(f);
  fillNode_ = {};
}

void OnePaintUnit::Finish(const FillImageColor& color) {
  host::Node* mask = maskNode_.Get();
  if (mask == nullptr) return;
  // A second close (after an undo) replaces the first fill rather than stacking on it.
  if (host::Node* f = fillNode_.Get()) host::Destroy(f);
  auto fill = host::Node::Create(Stem(color.FillImagePath), mask);
  fillNode_ = fill;
  fill->SetLayer(LayerTools::PaintLayer());
  auto* sr = fill->AddComponent<host::SpriteRenderer>();
  // The mask's front order is the one order inside its range; any other value would leave the fill
  // unmasked by it.
  sr->SetSortingOrder(paintSp() ? paintSp()->frontSortingOrder : SpriteSortHelper::PaintSpriteSortMax - curIndex_);
  sr->maskInteraction = host::SpriteMaskInteraction::VisibleInsideMask;
  LoadFill(color, ++fillLoad_).Coroutine();
}

// load is the value fillLoad_ had when this load began. If load 1 is pending and a second close
// starts load 2, load 1 finds 1 != 2 and leaves both the node and the flag to load 2.
fw::KTask<> OnePaintUnit::LoadFill(FillImageColor color, int load) {
  auto self = Shared<OnePaintUnit>();
  fillLoading_ = true;
  try {
    auto sprite = co_await LevelRes(*this).LoadAsset<host::Sprite>(color.FillImagePath);
    if (IsDisposed() || load != fillLoad_) co_return;
    fillLoading_ = false;
    host::Node* fill = fillNode_.Get();
    host::Node* mask = maskNode_.Get();
    if (fill == nullptr || mask == nullptr) co_return;
    fill->GetComponent<host::SpriteRenderer>()->sprite = sprite;
    // Switched on only after the sprite is set, so the region never appears with an empty fill.
    mask->SetActive(true);
    if (auto renderers = mask->GetComponentsInChildren<host::SpriteRenderer>(); !renderers.empty()) {
      const host::Color32 c = color.FillColor;
      // Channels go from 0..255 to 0..1, so 51 becomes 0.2.
      renderers.front()->color = host::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
  } catch (const fw::OperationCanceledError&) {
    if (load == fillLoad_) fillLoading_ = false;  // the level went while loading
  } catch (const std::exception& e) {
    if (load == fillLoad_) fillLoading_ = false;
    fw::Log::Error(fmt::format("line level: region fill {0} failed to load: {1}", color.FillImagePath, e.what()));
  }
}

void OnePaintUnit::OnDestroy() {
  // Makes a fill load still pending drop its result.
  ++fillLoad_;
  if (host::Node* n = maskNode_.Get()) host::Destroy(n);
  maskNode_ = fillNode_ = {};
}

}  // namespace game
