/*
 * Brings one stroke on screen and runs its reveal. Init waits in turn for the config, the dotted
 * guide, the fade sprite and the line, then ends in InitConfig, which turns the path into shares
 * of its length. Move adds to the travelled share, asks GetPos for the matching point and lowers
 * the mask's cutoff by the same share. Reset, Finish and Hide only rearrange the nodes already
 * loaded. Node references can come back empty, so they are resolved and checked at each use.
 */
#include "game/paint/OneLineUnit.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/util/SerializeHelper.h"
#include "game/data/DrawingConstants.h"
#include "game/paint/PaintGameFsm.h"
#include "platform/render/Sprite.h"

namespace game {

host::Vector2 SvgSpriteHelper::GetSvgSpritePos(host::Vector2 boundsSize, host::Vector2 translate) {
  return {boundsSize.x * 0.5f - translate.x / 100.0f - 2.56f, translate.y / 100.0f - boundsSize.y * 0.5f + 2.56f};
}

// Works in undivided units, unlike GetSvgSpritePos. halfSize.y is negative, so subtracting it adds
// 256: size (512, 512) at position (0, 0) gives (0, 0).
host::Vector2 SvgSpriteHelper::GetAvgImagePos(host::Vector2 size, host::Vector2 position) {
  return {size.x * 0.5f - position.x - halfSize.x, position.y - size.y * 0.5f - halfSize.y};
}

namespace {

// A missing renderer or sprite counts as size zero, so placement still works from the authored
// offset alone.
host::Vector2 BoundsOf(host::SpriteRenderer* sr) {
  return sr != nullptr && sr->sprite ? sr->sprite->boundsSize() : host::Vector2{0, 0};
}

}  // namespace

fw::KTask<> OneLineUnit::Init(int id, int index, host::NodeRef root) {
  // Holds the unit across the waits below, so IsDisposed can still be asked after each one.
  auto self = Shared<OneLineUnit>();
  lineIndex_ = index;
  const ImageData* picture = ImageDataFactory::Instance() ? ImageDataFactory::Instance()->Get(id) : nullptr;
  if (picture == nullptr || index < 0 || static_cast<std::size_t>(index) >= picture->PathConfigs.size()) {
    throw std::runtime_error(fmt::format("picture {0} has no stroke {1}", id, index));
  }
  const ImageData data = *picture;  // the table may be reloaded while we wait
  fw::ResComponent& res = LevelRes(*this);
  auto text = co_await res.LoadAsset<fw::TextAsset>(data.PathConfigs[index]);
  if (self->IsDisposed()) co_return;
  lineConfig_ = fw::SerializeHelper::Deserialize<AvgLineConfig>(text->text());

  host::Node* rootNode = root.Get();
  auto dot = co_await LevelRes(*this).Instantiate(data.DotLinePaths[index], rootNode ? rootNode->transform() : nullptr, false);
  // The new node is not in dotNode_ yet, so OnDestroy could not have taken it; it has to be
  // destroyed here. The line node below follows the same rule.
  if (self->IsDisposed()) {
    host::Destroy(dot.get());
    co_return;
  }
  dotNode_ = dot;
  host::SpriteRenderer* dotSr = dot->GetComponent<host::SpriteRenderer>();
  if (dotSr != nullptr) dotSr->SetSortingOrder(SpriteSortHelper::DotLineSort);
  host::Vector2 p = SvgSpriteHelper::GetSvgSpritePos(BoundsOf(dotSr), lineConfig_.DotPosition);
  position_ = {p.x, p.y, 0.0f};
  dot->transform()->SetPosition(position_);

  auto fade = co_await LevelRes(*this).LoadAsset<host::Sprite>(data.FadeLinePaths[index]);
  if (self->IsDisposed()) co_return;
  // Resolved again because the root may have gone during the wait.
  rootNode = root.Get();
  auto mask = host::Node::Create("Mask", rootNode);
  maskNode_ = mask;
  auto* sm = mask->AddComponent<host::SpriteMask>();
  // Full cutoff is the unrevealed start; Move brings it down to 0 and Reset puts it back.
  sm->alphaCutoff = 1.0f;
  sm->sprite = fade;

  auto line = co_await LevelRes(*this).Instantiate(data.LinePaths[index], mask->transform(), false);
  if (self->IsDisposed()) {
    host::Destroy(line.get());
    co_return;
  }
  lineNode_ = line;
  line->transform()->SetLocalPosition({0, 0, 0});
  host::SpriteRenderer* lineSr = line->GetComponent<host::SpriteRenderer>();
  if (lineSr != nullptr) {
    lineSr->maskInteraction = host::SpriteMaskInteraction::VisibleInsideMask;
    lineSr->SetSortingOrder(SpriteSortHelper::LineSort);
  }
  // The mask is placed by the line's own bounds, and the line sits at the mask's local origin, so
  // moving the mask carries both to the stroke's place.
  if (host::Node* m = maskNode_.Get()) {
    host::Vector2 lp = SvgSpriteHelper::GetSvgSpritePos(BoundsOf(lineSr), lineConfig_.LinePosition);
    m->transform()->SetPosition({lp.x, lp.y, 0.0f});
  }
  InitConfig();
}

void OneLineUnit::SetConfig(AvgLineConfig config, host::Vector3 position) {
  lineConfig_ = std::move(config);
  position_ = position;
  InitConfig();
}

// Fills times_ with the share of the path's length reached at each point. Points (0,0), (3,0),
// (3,1) have distances 3 and 1, so times_ becomes 0, 0.75, 1. When all points coincide the sum is
// 0 and every share stays 0. Run it after any change of the path, since GetPos indexes both lists
// together.
void OneLineUnit::InitConfig() {
  moveIndex_ = 0;
  const auto& path = lineConfig_.Path;
  times_.assign(path.size(), 0.0f);
  float sum = 0.0f;
  std::vector<float> acc(path.size(), 0.0f);
  for (std::size_t k = 1; k < path.size(); ++k) {
    sum += host::Vector2::Distance(path[k], path[k - 1]);
    acc[k] = sum;
  }
  for (std::size_t k = 0; k < path.size(); ++k) times_[k] = sum > 0.0f ? acc[k] / sum : 0.0f;
}

void OneLineUnit::SetCutoff(float cutoff) {
  if (host::SpriteMask* m = fadeMask()) m->alphaCutoff = cutoff;
}

// pos has two meanings: a placed point when the answer is true, an offset to add when it is false.
// With TotalDistance 6 and deltaTime 0.5 the share grows by 3 / 6 * 0.5 = 0.25, and the cutoff
// from a fresh start becomes 0.75. The share keeps growing past 1 until Reset.
bool OneLineUnit::Move(float deltaTime, host::Vector3& pos) {
  // A zero travel would divide by zero: such a stroke is done at its first step.
  const float total = lineConfig_.TotalDistance > 0.0f ? lineConfig_.TotalDistance : 1e-6f;
  movePercent_ += moveSpeed / total * deltaTime;
  if (movePercent_ < 1.0f) {
    host::Vector3 q = GetPos(moveIndex_, movePercent_);
    pos = {q.x + position_.x, q.y + position_.y, 0.0f};
    SetCutoff(1.0f - movePercent_);
    return true;
  }
  SetCutoff(0.0f);
  host::Vector2 d{0, 0};
  const auto& path = lineConfig_.Path;
  if (path.size() >= 2) {
    host::Vector2 v = path[path.size() - 1] - path[path.size() - 2];
    const float len = v.magnitude();
    // A last segment of almost no length has no usable direction; d stays zero and the step is
    // zero.
    if (len > 1e-5f) d = {v.x / len, v.y / len};
  }
  pos = {d.x * moveSpeed * deltaTime, d.y * moveSpeed * deltaTime, 0.0f};
  return false;
}

// Searches forward from currentIndex and stores the segment found, so successive calls with
// growing time don't rescan the path. With times 0, 0.75, 1 and time 0.375, f is 0.5 and the point
// lies halfway along the first segment. A time before the stored segment isn't searched for
// backwards.
host::Vector3 OneLineUnit::GetPos(int& currentIndex, float time) const {
  const auto& path = lineConfig_.Path;
  if (path.empty()) return {0, 0, 0};
  const int n = static_cast<int>(path.size()) - 1;
  for (int k = std::max(currentIndex, 0); k < n; ++k) {
    const float t0 = times_[static_cast<std::size_t>(k)], t1 = times_[static_cast<std::size_t>(k + 1)];
    if (t0 <= time && time <= t1) {
      currentIndex = k;
      // Repeated points give two equal times; f = 0 avoids dividing by zero.
      float f = t1 == t0 ? 0.0f : std::clamp((time - t0) / (t1 - t0), 0.0f, 1.0f);
      host::Vector2 a = path[static_cast<std::size_t>(k)], b = path[static_cast<std::size_t>(k + 1)];
      return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), 0.0f};
    }
  }
  // Reached when no segment holds the time, or when the path has a single point and the loop never
  // runs.
  host::Vector2 a = path[static_cast<std::size_t>(std::clamp(currentIndex, 0, n))];
  return {a.x, a.y, 0.0f};
}

host::Vector3 OneLineUnit::GetStartPos() const {
  if (lineConfig_.Path.empty()) return position_;
  host::Vector2 a = lineConfig_.Path.front();
  return {a.x + position_.x, a.y + position_.y, 0.0f};
}

host::Vector3 OneLineUnit::GetEndPos() const {
  if (lineConfig_.Path.empty()) return position_;
  host::Vector2 a = lineConfig_.Path.back();
  return {a.x + position_.x, a.y + position_.y, 0.0f};
}

host::SpriteMask* OneLineUnit::fadeMask() const {
  host::Node* n = maskNode_.Get();
  return n ? n->GetComponent<host::SpriteMask>() : nullptr;
}
host::SpriteRenderer* OneLineUnit::line() const {
  host::Node* n = lineNode_.Get();
  return n ? n->GetComponent<host::SpriteRenderer>() : nullptr;
}
host::SpriteRenderer* OneLineUnit::dotLine() const {
  host::Node* n = dotNode_.Get();
  return n ? n->GetComponent<host::SpriteRenderer>() : nullptr;
}

// Also undoes Finish: the line goes back under the mask and is clipped by it again, and the travel
// starts from zero.
void OneLineUnit::Reset() {
  SetCutoff(1.0f);
  host::Node* mask = maskNode_.Get();
  if (host::Node* l = lineNode_.Get()) {
    l->SetActive(true);
    if (mask != nullptr) {
      l->transform()->SetParent(mask->transform(), false);
      l->transform()->SetLocalPosition({0, 0, 0});
    }
    if (auto* sr = l->GetComponent<host::SpriteRenderer>()) sr->maskInteraction = host::SpriteMaskInteraction::VisibleInsideMask;
  }
  if (mask != nullptr) mask->SetActive(true);
  if (host::Node* d = dotNode_.Get()) d->SetActive(true);
  movePercent_ = 0.0f;
  moveIndex_ = 0;
}

void OneLineUnit::Finish() {
  if (host::Node* l = lineNode_.Get()) {
    if (auto* sr = l->GetComponent<host::SpriteRenderer>()) sr->maskInteraction = host::SpriteMaskInteraction::None;
    // Kept under the level root rather than the scene root, so the level's teardown takes it.
    host::Node* mask = maskNode_.Get();
    // The line has to leave the mask node, which is switched off just below and would take its
    // children out of view.
    l->transform()->SetParent(mask && mask->parent() ? mask->parent()->transform() : nullptr, true);
  }
  if (host::Node* m = maskNode_.Get()) m->SetActive(false);
  if (host::Node* d = dotNode_.Get()) d->SetActive(false);
}

// Leaves the travelled share and the parents as they are; Reset switches the nodes on again.
void OneLineUnit::Hide() {
  if (host::Node* l = lineNode_.Get()) l->SetActive(false);
  if (host::Node* m = maskNode_.Get()) m->SetActive(false);
  if (host::Node* d = dotNode_.Get()) d->SetActive(false);
}

// The line is destroyed by itself because after Finish it no longer hangs under the mask.
void OneLineUnit::OnDestroy() {
  for (host::NodeRef* r : {&lineNode_, &maskNode_, &dotNode_}) {
    if (host::Node* n = r->Get()) host::Destroy(n);
    *r = {};
  }
}

}  // namespace game
