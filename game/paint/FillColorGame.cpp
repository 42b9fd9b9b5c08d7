/*
 * Plays one colour-fill level from loading to its last step. FillColorGame holds the resources and
 * a FillColorPaint, which restores the saved steps and then repeats a cycle: AddPaint prepares a
 * step, RenderUpdate lets the finger paint it, and DrawFinish fills it, records it and moves on to
 * the next step or to Finish. FillColorStepMap, built once from the step images, tells which
 * pixels a step owns. The flag canDraw_ is true only between the end of a step's preparation and
 * its confirmation. The coroutines check Alive after loading, because the level can go away
 * meanwhile.
 */
#include "game/paint/FillColorGame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/Unit.h"
#include "framework/util/GameObjectExtension.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/ConfigTable.h"
#include "game/data/DrawingConstants.h"
#include "game/data/GameEvents.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "game/paint/FillColorFinish.h"
#include "game/paint/LevelEvents.h"
#include "game/paint/LevelSounds.h"
#include "game/paint/OneLineUnit.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PaintServices.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "game/paint/PenAndArtboard.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/render/Collider2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"

namespace game {

using namespace line_level;

// ------------------------------------------------------------------------------ FillColorGame

void FillColorGame::Awake(int level) {
  // The resource component comes first: adding FillColorPaint starts its loading, which calls
  // Res(), and Res() throws when the component is absent.
  AddComponent<fw::ResComponent>();
  AddComponent<FillColorPaint>(level);
}

// Throws rather than returning null, so a coroutine that outlives the resources ends in its catch
// block instead of using a dead loader.
fw::ResComponent& FillColorGame::Res() const {
  auto* res = const_cast<FillColorGame*>(this)->GetComponent<fw::ResComponent>();
  if (res == nullptr || res->IsDisposed()) throw std::logic_error("the colour-fill level's resources are gone");
  return *res;
}

FillColorGame* FillColorGame::OfScene(fw::Scene& scene) {
  auto* game = scene.GetComponent<FillColorGame>();
  return game && !game->IsDisposed() ? game : nullptr;
}

// -------------------------------------------------------------------------- FillColorPaintUnit

void FillColorPaintUnit::Awake(std::uint8_t step, std::shared_ptr<const FillColorData> data) {
  Step = step;
  if (!data) return;
  // Step is set even without data. The extra arguments below are fallbacks for steps the tables
  // don't cover: opaque black, and a finish threshold of 1.
  StepImgSetting = ValueAt(data->StepImgSettings, step);
  PaintColor = ValueAt(data->PaintColors, step, host::Color32{0, 0, 0, 255});
  FinishProgress = ValueAt(data->PaintFinishProgress, step, 1.0f);
}

// ---------------------------------------------------------------------------- FillColorStepMap

namespace {

int Channel(host::Color32 pixel, char whichValue) {
  switch (whichValue) {
    case 'r': return pixel.r;
    case 'g': return pixel.g;
    case 'b': return pixel.b;
    default: return 0;
  }
}

}  // namespace

// Each ColorVal owns a band of 20 channel values: 3 takes 60 to 79. Zero is excluded, so ColorVal
// 0 takes only 1 to 19. Alpha is not tested here; Build skips transparent pixels before it gets
// this far.
bool FillColorStepMap::Belongs(host::Color32 pixel, char whichValue, std::uint8_t colorVal) {
  const int c = Channel(pixel, whichValue);
  return c != 0 && c / 20 == colorVal;
}

// Groups the steps by image so that each image is scanned once, and stores a step's pixels as
// half-open index spans in rising order. The map keeps the addresses of the vectors in `pixels`,
// so these must outlive any use of `images`.
FillColorStepMap FillColorStepMap::Build(const FillColorData& data, const std::map<std::uint8_t, std::vector<host::Color32>>& pixels) {
  FillColorStepMap map;
  const std::size_t steps = data.StepImgSettings.size();
  map.step2Spans.assign(steps, {});
  std::size_t size = 0;
  for (std::size_t i = 0; i < steps; ++i) {
    const std::uint8_t m = data.StepImgSettings[i].ImageIndex;
    auto found = pixels.find(m);
    if (found == pixels.end()) throw std::runtime_error(fmt::format("picture {0}: step {1} names step image {2}, which is not loaded", data.ID, i, m));
    if (size == 0) size = found->second.size();
    // One pixel index has to mean the same place in each step image and in the buffer that Paint
    // fills, so differing sizes are refused.
    if (found->second.size() != size) {
      throw std::runtime_error(fmt::format("picture {0}: step image {1} has {2} pixels, the first has {3}", data.ID, m, found->second.size(), size));
    }
    auto& list = map.stepsOfImage[m];
    if (list.empty()) map.images.emplace_back(m, &found->second);
    list.push_back(static_cast<std::uint8_t>(i));
  }
  // Any other letter gives -1; such a step claims no values and ends up with no spans.
  auto channelOf = [](char which) { return which == 'r' ? 0 : which == 'g' ? 1 : which == 'b' ? 2 : -1; };
  // Adds pixel p to a step, extending the step's last span when p follows it.
  auto take = [&map](std::uint8_t st, std::uint32_t p) {
    // Pixels 10, 11 and 12 become the single span {10, 13}. This relies on p arriving in rising
    // order, and on a step reading only one channel, so that it takes a pixel at most once.
    auto& spans = map.step2Spans[st];
    if (!spans.empty() && spans.back().end == p) {
      ++spans.back().end;
    } else {
      spans.push_back({p, p + 1});
    }
  };
  for (const auto& [m, px] : map.images) {
    const auto& stepList = map.stepsOfImage[m];
    // Channel value -> the one step taking it (-1 none, -2 several), so a pixel costs a table
    // look-up per channel in use instead of a test per step.
    std::array<std::array<std::int16_t, 256>, 3> lut{};
    for (auto& t : lut) t.fill(-1);
    std::array<bool, 3> used{};
    for (std::uint8_t st : stepList) {
      const auto& setting = data.StepImgSettings[st];
      const int ch = channelOf(setting.WhichValue);
      if (ch < 0) continue;
      used[static_cast<std::size_t>(ch)] = true;
      // Gives the same bands as Belongs: ColorVal 0 fills 1 to 19, and 12 fills 240 to 255, cut
      // off at the table's end. From 13 upwards the loop doesn't run, since no byte reaches 260.
      for (int v = std::max(1, 20 * setting.ColorVal); v < std::min(256, 20 * setting.ColorVal + 20); ++v) {
        auto& slot = lut[static_cast<std::size_t>(ch)][static_cast<std::size_t>(v)];
        // The first claim stores the step, the second turns the slot into -2, and further claims
        // leave it at -2.
        slot = slot == -1 ? static_cast<std::int16_t>(st) : std::int16_t{-2};
      }
    }
    const std::uint32_t n = static_cast<std::uint32_t>(px->size());
    // Read as four bytes per pixel in the order r, g, b, a, so channelOf's 0 to 2 index the colour
    // directly and byte 3 is alpha.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(px->data());
    int usedCount = 0, onlyChannel = -1;
    bool shared = false;
    for (int ch = 0; ch < 3; ++ch) {
      if (used[static_cast<std::size_t>(ch)]) ++usedCount, onlyChannel = ch;
      for (std::int16_t v : lut[static_cast<std::size_t>(ch)]) shared = shared || v == -2;
    }
    if (usedCount == 1 && !shared) {
      // The usual image: one channel, each value owned by at most one step; one pass that only
      // stops where the step changes.
      constexpr std::uint8_t kNone = 255;
      std::array<std::uint8_t, 256> lut8{};
      for (int v = 0; v < 256; ++v) {
        const std::int16_t st = lut[static_cast<std::size_t>(onlyChannel)][static_cast<std::size_t>(v)];
        // Only -1 turns into kNone here; -2 can't occur, because this branch requires that no
        // value is shared.
        lut8[static_cast<std::size_t>(v)] = st >= 0 ? static_cast<std::uint8_t>(st) : kNone;
      }
      std::uint8_t current = kNone;
      std::uint32_t start = 0;
      // Steps 2, 2, none, 5 at pixels 0 to 3 show the pass at work: pixel 0 opens a run, pixel 2
      // closes it as {0, 2}, and pixel 3 opens one for step 5. That run has no later change to
      // close it, so the line after the loop adds {3, 4}.
      for (std::uint32_t p = 0; p < n; ++p) {
        const std::uint8_t* c = bytes + 4 * static_cast<std::size_t>(p);
        // A fully transparent pixel counts as belonging to no step, whatever its colour bytes
        // hold, and so also ends a run.
        const std::uint8_t st = c[3] != 0 ? lut8[c[onlyChannel]] : kNone;
        if (st == current) continue;
        if (current != kNone) map.step2Spans[current].push_back({start, p});
        current = st;
        start = p;
      }
      if (current != kNone) map.step2Spans[current].push_back({start, n});
      continue;
    }
    // The general case: a pixel can feed several steps, through different channels or through a
    // shared band, so the spans of different steps may overlap.
    for (std::uint32_t p = 0; p < n; ++p) {
      const std::uint8_t* c = bytes + 4 * static_cast<std::size_t>(p);
      if (c[3] == 0) continue;
      for (std::size_t ch = 0; ch < 3; ++ch) {
        if (!used[ch]) continue;
        const std::int16_t st = lut[ch][c[ch]];
        if (st >= 0) {
          take(static_cast<std::uint8_t>(st), p);
        } else if (st == -2) {
          const host::Color32 pixel{c[0], c[1], c[2], c[3]};
          // The table can't name several owners, so each step of this image is tested. The channel
          // comparison keeps a step from taking the pixel again on another channel's turn.
          for (std::uint8_t t : stepList) {
            const auto& setting = data.StepImgSettings[t];
            if (channelOf(setting.WhichValue) == static_cast<int>(ch) && Belongs(pixel, setting.WhichValue, setting.ColorVal)) take(t, p);
          }
        }
      }
    }
  }
  return map;
}

std::vector<std::uint32_t> FillColorStepMap::Pixels(std::uint8_t step) const {
  std::vector<std::uint32_t> out;
  if (step >= step2Spans.size()) return out;
  for (const Span& s : step2Spans[step]) {
    for (std::uint32_t p = s.start; p < s.end; ++p) out.push_back(p);
  }
  return out;
}

// Changes only the buffer; the caller uploads it. Spans are clamped to the buffer: with 100
// pixels, {90, 110} fills 90 to 99, and a span starting at 100 or later is skipped, which keeps
// the iterators valid.
void FillColorStepMap::Paint(std::vector<host::Color32>& show, std::uint8_t step, host::Color32 color) const {
  if (step >= step2Spans.size()) return;
  const auto size = static_cast<std::uint32_t>(show.size());
  for (const Span& s : step2Spans[step]) {
    if (s.start >= size) continue;
    std::fill(show.begin() + s.start, show.begin() + std::min(s.end, size), color);
  }
}

// ------------------------------------------------------------------------------ FillColorPaint

bool FillColorPaint::Alive() const {
  // The parent is checked as well, because the resources hang on FillColorGame and loading can't
  // go on without it.
  if (IsDisposed()) return false;
  auto* game = dynamic_cast<FillColorGame*>(Parent());
  return game != nullptr && !game->IsDisposed();
}

fw::ResComponent& FillColorPaint::Res() const {
  auto* game = dynamic_cast<FillColorGame*>(Parent());
  if (game == nullptr) throw std::logic_error("FillColorPaint has no FillColorGame");
  return game->Res();
}

PainterComponent* FillColorPaint::painter() const { return paint_services::Painter(*this); }
PainterMoveCheckComponent* FillColorPaint::moveCheck() const { return paint_services::MoveCheck(*this); }
fw::Unit* FillColorPaint::penUnit() const { return penUnit_.Get(); }
DrawPen* FillColorPaint::pen() const {
  fw::Unit* unit = penUnit_.Get();
  return unit ? unit->GetComponent<DrawPen>() : nullptr;
}

float FillColorPaint::Coverage() const { return paint_services::Coverage(*this); }

// The newest unit is the current step's; units of earlier steps stay in the list.
FillColorPaintUnit* FillColorPaint::curPaintUnit() const { return allPaintUnits_.empty() ? nullptr : allPaintUnits_.back().get(); }

// curStep_ counts from 0, so a picture of five steps is finished at 5. Before the picture's data
// is loaded the answer is false.
bool FillColorPaint::CheckPaintFinish() const {
  return fillColorData_ && static_cast<std::size_t>(curStep_) >= fillColorData_->StepImgSettings.size();
}


void FillColorPaint::Awake(int level) { Start(level).Coroutine(); }

fw::KTask<> FillColorPaint::Start(int level) {
  auto self = Shared<FillColorPaint>();
  try {
    UserManager* user = UserManager::Instance();
    if (user == nullptr) throw std::logic_error("no player state");
    user->PlayFillColorCount().SetValue(user->PlayFillColorCount().Value() + 1);
    TDAnalyticsManager::Track("Startcolorbig", {{"level", level}});
    curLevel_ = level;
    record_ = user->FillColorStoreData() ? user->FillColorStoreData()->GetLevelStoreData(level) : nullptr;
    if (!record_) throw std::runtime_error(fmt::format("colour-fill level {0} has no progress record", level));
    const FillColorData* picture = FillColorDataFactory::Instance() ? FillColorDataFactory::Instance()->GetByLevel(level) : nullptr;
    if (picture == nullptr) throw std::runtime_error(fmt::format("colour-fill level {0} has no picture", level));
    // An own copy, so the level doesn't depend on the factory's pointer while it runs.
    fillColorData_ = std::make_shared<const FillColorData>(*picture);
    const std::size_t steps = fillColorData_->StepImgSettings.size();
    // A content update may have shortened the picture: clamp, and the picture counts as finished.
    if (record_->CurrentStep > steps) {
      fw::Log::Msg(fmt::format("colour-fill level {0}: saved step {1} is past its {2} steps", level, record_->CurrentStep, steps));
      record_->CurrentStep = static_cast<std::uint8_t>(steps);
      record_->Save();
    }
    record_->MaxStep = static_cast<std::uint8_t>(steps);
    curStep_ = record_->CurrentStep;

    auto rootNode = host::Node::Create("Root");
    // The pen, the line art, the range and the finished picture all hang under this node, so
    // OnDestroy removes them by destroying it.
    root_ = rootNode;

    const BrushData* brush = BrushDataFactory::Instance() ? BrushDataFactory::Instance()->Get(user->CurrentBrushId().Value()) : nullptr;
    if (brush == nullptr) throw std::runtime_error(fmt::format("brush {0} is not in the brush table", user->CurrentBrushId().Value()));
    auto penNode = co_await Res().Instantiate(brush->GamePath, rootNode->transform(), false);
    if (!Alive()) co_return;
    penNode->transform()->SetLocalScale({0.5f, 0.5f, 0.0f});
    auto unit = Parent()->AddChild<fw::Unit>(penNode->transform());
    penUnit_ = unit;
    unit->AddComponent<DrawPen>();
    if (auto* cameras = CameraMgrComponent::Instance()) camera_ = cameras->CurCamera();
    allPaintUnits_.clear();
    // Has to complete before the test below: Finish needs the restored picture on screen, and
    // AddPaint needs the step images. A level saved as complete goes straight to Finish without
    // preparing a step.
    co_await Init(level);
    if (!Alive()) co_return;
    if (CheckPaintFinish()) {
      Finish();
    } else {
      co_await AddPaint();
    }
  } catch (const fw::OperationCanceledError&) {
    // The player left while a load was pending: the level's resources went with it.
  } catch (const std::exception& e) {
    // An error that arrives after the level has gone is dropped, as nobody is waiting for the
    // picture any more.
    if (Alive()) fw::Log::Error(fmt::format("colour-fill level {0}: {1}", level, e.what()));
  }
}

fw::KTask<> FillColorPaint::Init(int level) {
  auto self = Shared<FillColorPaint>();
  host::Node* r = root_.Get();
  auto art = co_await Res().Instantiate(fillColorData_->SvgPath, nullptr, false);
  // The art was created without a parent, so when the level or its root has gone during the load,
  // nothing else would remove it and it is destroyed by hand.
  if (!Alive() || (r = root_.Get()) == nullptr) {
    host::Destroy(art.get());
    co_return;
  }
  art->transform()->SetParent(r->transform(), false);
  fw::GameObjectExtension::SetLayerRecursively(art.get(), LayerTools::PaintLayer());
  auto* artRenderer = art->GetComponent<host::SpriteRenderer>();
  const host::Vector2 bounds = artRenderer && artRenderer->sprite ? artRenderer->sprite->boundsSize() : host::Vector2{0, 0};
  const host::Vector2 at = SvgSpriteHelper::GetSvgSpritePos(bounds, fillColorData_->SvgPos);
  art->transform()->SetPosition({at.x, at.y, 0.0f});
  if (artRenderer != nullptr) artRenderer->SetSortingOrder(SpriteSortHelper::LineSort);

  for (std::size_t i = 0; i < fillColorData_->StepImgSettings.size(); ++i) {
    const std::uint8_t m = fillColorData_->StepImgSettings[i].ImageIndex;
    // Several steps may name the same image, which is loaded only once.
    if (imgIndex2Image_.count(m) != 0) continue;
    if (m >= fillColorData_->PaintStepColorPath.size()) {
      throw std::runtime_error(fmt::format("picture {0}: step {1} names image {2}, the picture has {3}", fillColorData_->ID, i, m,
                                           fillColorData_->PaintStepColorPath.size()));
    }
    auto texture = co_await Res().LoadAsset<host::Texture>(fillColorData_->PaintStepColorPath[m]);
    if (!Alive()) co_return;
    // Kept in a member because map_ and the painter's BeginDraw are given the addresses of these
    // vectors.
    imgIndex2Colors_[m] = texture->GetPixels32();
    imgIndex2Image_[m] = texture;
  }
  map_ = FillColorStepMap::Build(*fillColorData_, imgIndex2Colors_);
  const auto first = imgIndex2Image_.empty() ? nullptr : imgIndex2Image_.begin()->second;

  auto empty = co_await Res().LoadAsset<host::Sprite>(EmptySpritePath);
  if (!Alive() || (r = root_.Get()) == nullptr) co_return;
  // A private texture of the picture's size: the shared empty sprite is never written.
  const int w = first ? first->width() : empty->texture()->width();
  const int h = first ? first->height() : empty->texture()->height();
  if (empty->texture()->width() != w || empty->texture()->height() != h) {
    fw::Log::Msg(fmt::format("picture {0}: {1} is {2}x{3}, the step images {4}x{5}; the finished picture uses the step images' size",
                             fillColorData_->ID, EmptySpritePath, empty->texture()->width(), empty->texture()->height(), w, h));
  }
  // Starts fully transparent, so steps not yet confirmed show nothing of the finished picture.
  showColors_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), host::Color32{0, 0, 0, 0});
  finishTex_ = std::make_shared<host::Texture>(w, h);
  auto finishNode = host::Node::Create("FinishSprite");
  finishNode->transform()->SetParent(r->transform(), false);
  finishNode->SetLayer(LayerTools::PaintLayer());
  auto* sr = finishNode->AddComponent<host::SpriteRenderer>();
  sr->sprite = host::Sprite::FromTexture(finishTex_, empty->pixelsPerUnit());
  // One below the line art, so the outlines stay visible on top of the filled areas.
  sr->SetSortingOrder(SpriteSortHelper::LineSort - 1);
  finishNode_ = finishNode;

  // Restored steps are written into the buffer and uploaded once.
  const std::uint8_t done = record_->CurrentStep;
  // Uses the colour saved with each step, not the one in the picture's table. Going in step order
  // means that where spans overlap the later step wins, as it did during play.
  for (std::uint8_t s = 0; s < done; ++s) map_.Paint(showColors_, s, record_->GetStepColor(s));
  Upload();
  (void)level;
}

// Changes to showColors_ reach the screen only through here. The whole buffer is sent each time,
// so write all steps first when there are several. Does nothing until Init has created the
// texture.
void FillColorPaint::Upload() {
  if (!finishTex_) return;
  finishTex_->SetPixels32(showColors_);
  finishTex_->Apply();
  ++uploads_;
}

void FillColorPaint::SetStepColor(std::uint8_t step, host::Color32 color) {
  map_.Paint(showColors_, step, color);
  Upload();
}

// Stops both camera tweens, the move on its transform and the zoom on the camera itself, and the
// pen's move. Needed before new tweens start, so that those of the previous step don't pull
// against them, and on destroy.
void FillColorPaint::KillTweens() {
  if (host::Camera* cam = camera_.Get()) {
    host::DOKill(cam->transform());
    host::DOKill(cam);
  }
  if (fw::Unit* unit = penUnit(); unit && unit->Transform()) host::DOKill(unit->Transform());
}

// Closes input first and opens it again only at the very end. On each early return canDraw_ stays
// false, so a step that isn't fully prepared can be neither painted nor confirmed.
fw::KTask<> FillColorPaint::AddPaint() {
  auto self = Shared<FillColorPaint>();
  canDraw_ = false;
  mouseDown_ = false;
  if (PainterComponent* p = painter()) p->EndDraw();
  // curStep_ is read here and again for SetLineEnvironment, so it must already point at the new
  // step when AddPaint is called.
  auto unit = AddChild<FillColorPaintUnit>(static_cast<std::uint8_t>(curStep_), fillColorData_);
  allPaintUnits_.push_back(unit);
  try {
    co_await SetLineEnvironment(unit, curStep_);
  } catch (const fw::OperationCanceledError&) {
    co_return;
  } catch (const std::exception& e) {
    if (Alive()) fw::Log::Error(fmt::format("colour-fill level {0}: preparing step {1} failed: {2}", curLevel_, curStep_, e.what()));
    co_return;
  }
  if (!Alive() || unit->IsDisposed()) co_return;
  TDAnalyticsManager::Track("colorbig", {{"Num", curStep_}, {"Level", fillColorData_->ID}});
  canDraw_ = true;
}

// Sets up one step: the touch range, the painter, the move check, the camera framing and the pen.
// It ends with a wait, which holds back the caller's canDraw_ and so keeps the finger out in the
// meantime.
fw::KTask<> FillColorPaint::SetLineEnvironment(std::shared_ptr<FillColorPaintUnit> unit, int index) {
  auto self = Shared<FillColorPaint>();
  const std::size_t i = static_cast<std::size_t>(index);
  host::Node* r = root_.Get();
  if (r == nullptr) co_return;
  const std::string rangePath = ValueAt(fillColorData_->PaintRanges, i);
  auto range = co_await Res().Instantiate(rangePath, r->transform(), false);
  // The level or the unit may have gone during the load; the new range is then removed instead of
  // replacing the old one.
  if (!Alive() || unit->IsDisposed()) {
    host::Destroy(range.get());
    co_return;
  }
  if (host::Node* old = rangeNode_.Get()) host::Destroy(old);
  rangeNode_ = range;
  auto* polygon = range->GetComponent<host::PolygonCollider2D>();
  if (polygon == nullptr) fw::Log::Error(fmt::format("colour-fill picture {0}: range {1} has no polygon", fillColorData_->ID, rangePath));
  const auto& setting = unit->StepImgSetting;
  // Selects the one channel that the step's pixels are read from; the three tests exclude each
  // other.
  host::Vector4 mask{0, 0, 0, 0};
  if (setting.WhichValue == 'r') mask = {1, 0, 0, 0};
  if (setting.WhichValue == 'g') mask = {0, 1, 0, 0};
  if (setting.WhichValue == 'b') mask = {0, 0, 1, 0};
  // Narrows the step's band to its middle, away from the neighbouring bands: ColorVal 3 owns 60 to
  // 79 and gives a range from 65 to 75.
  const int low = 20 * setting.ColorVal + 5;
  if (PainterComponent* p = painter()) {
    // at() throws for an image that was not loaded; AddPaint catches that and logs it with the
    // step's number.
    p->BeginDraw(imgIndex2Image_.at(setting.ImageIndex), fw::Range<int>(low, low + 10), mask, setting.WhichValue,
                 &imgIndex2Colors_.at(setting.ImageIndex), 0.5f, 6, 2);
  }
  if (PainterMoveCheckComponent* m = moveCheck()) m->SetMoveRange(polygon, camera_.Get());
  const host::Vector2 start = ValueAt(fillColorData_->PaintStartPos, i);
  // Both the goal of the pen's tween below and the point that steering starts from once input
  // opens.
  targetPenPos_ = {start.x, start.y, 0.0f};
  KillTweens();
  if (host::Camera* cam = camera_.Get()) {
    // A step without its own camera entry falls back to the current position and size, so the view
    // stays where it is.
    host::DOMove(cam->transform(), ValueAt(fillColorData_->CameraPos, i, cam->transform()->position()), TweenSeconds, false);
    host::DOOrthoSize(cam, ValueAt(fillColorData_->CameraSize, i, cam->orthographicSize), TweenSeconds);
  }
  // RenderUpdate returns early while canDraw_ is false, so during the preparation this tween alone
  // moves the pen.
  if (fw::Unit* pu = penUnit(); pu && pu->Transform()) host::DOMove(pu->Transform(), targetPenPos_, TweenSeconds, false);
  if (DrawPen* d = pen()) d->ChangeColor(unit->PaintColor);
  if (PainterComponent* p = painter()) {
    p->SetColor(FillImageColor(WhitePath, unit->PaintColor, unit->PaintColor));
  }
  // Lets RenderUpdate announce once more that the step can be finished, this time for the new
  // step.
  lineCanFinish_ = false;
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(PrepareWaitMs);
}

// The step is sent as text counted from 0: the first of five steps reads 0/5. Missing data is
// reported as 0, so a call during loading does no harm.
void FillColorPaint::TrackPointer(const char* name) const {
  TDAnalyticsManager::Track(name, {{"Progress", Coverage()},
                                   {"Step", fmt::format("{0}/{1}", curStep_, record_ ? record_->MaxStep : 0)},
                                   {"Big_Id", fillColorData_ ? fillColorData_->ID : 0}});
}

void FillColorPaint::RenderUpdate(float deltaTime) {
  // Asked ahead of the early returns, so the gate sees each frame, including those in which
  // drawing is blocked.
  const bool uiPress = pressGate_.TakenByUi();
  if (!canDraw_ || finished_) return;
  if (host::Input::GetKeyDown(host::KeyCode::F)) {
    DrawFinish();
    // DrawFinish closes the step and its listeners may even destroy the level, so the rest of the
    // frame is given up.
    if (!canDraw_ || IsDisposed()) return;
  }
  // A press on the Done button confirms the step through the button, and never paints.
  if (uiPress) return;
  if (host::Input::GetMouseButtonDown(0)) {
    // Marks a press that began on the picture. A press that started on the UI or while drawing was
    // blocked doesn't set it, so its release is ignored further down.
    mouseDown_ = true;
    if (DrawPen* d = pen()) d->ChangeRotToDraw();
    penHold_.Moved();
    TrackPointer("Color_down");
  }
  const paint_services::PenSteer steer = paint_services::SteerPen(*this, targetPenPos_, penHold_);
  if (steer.moved) {
    FillColorPaintUnit* unit = curPaintUnit();
    // Coverage is tested only when the pen has moved, and lineCanFinish_ limits the event to once
    // per step. It only announces that the step may end; DrawFinish is what ends it.
    if (!lineCanFinish_ && unit != nullptr && paint_services::ReachedFinish(*this, unit->FinishProgress)) {
      lineCanFinish_ = true;
      Publish(*this, LevelCanFinishEvent{});
      // A listener may have destroyed the level during Publish.
      if (IsDisposed()) return;
    }
  }
  if (steer.asked) PlayLoopSingle(DrawPaintSound);
  if (host::Input::GetMouseButton(0) && mouseDown_) penHold_.Held();
  if (host::Input::GetMouseButtonUp(0) && mouseDown_) {
    if (PainterComponent* p = painter()) p->EndDraw();
    if (DrawPen* d = pen()) d->ChangeRotToNotDraw();
    mouseDown_ = false;
    StopSingle();
    TrackPointer("Color_up");
  }
  fw::Unit* pu = penUnit();
  if (pu == nullptr || pu->Transform() == nullptr) return;
  // In this group the pen is put on its target at once, and the gliding and the ClickDraw below
  // are not reached.
  if (PaintPlayer::GroupA()) {
    pu->SetPosition(targetPenPos_);
    return;
  }
  const host::Vector3 old = pu->Position();
  if (host::Vector3::Distance(old, targetPenPos_) > 0.001f) {
    UserManager* user = UserManager::Instance();
    // The share of the remaining way covered in this frame. At the fallback speed of 7, a 0.02 s
    // frame gives 0.14, so the pen slows down as it gets near. A 0.2 s frame would give 1.4; the
    // clamp makes it 1, and the pen lands on the target instead of overshooting.
    const float t = std::clamp(static_cast<float>(user ? user->CurrentLerpCount().Value() : 7) * deltaTime, 0.0f, 1.0f);
    const host::Vector3 lerped{old.x + (targetPenPos_.x - old.x) * t, old.y + (targetPenPos_.y - old.y) * t,
                               old.z + (targetPenPos_.z - old.z) * t};
    pu->SetPosition(lerped);
    // Paint is laid at the pen's smoothed position, not at its target. After the release the pen
    // still glides to the end, but without painting.
    if (mouseDown_) {
      if (PainterComponent* p = painter()) p->ClickDraw(lerped);
    }
  }
}

// Confirms the current step, whether asked by the F key or by the sure-finish event. The event
// goes out first, while the step is still open and the pen's position is current; after that input
// is closed, the step filled and recorded, and the next one started.
void FillColorPaint::DrawFinish() {
  FillColorPaintUnit* unit = curPaintUnit();
  // Only a prepared step can be confirmed: a second tap would skip the next one unseen.
  if (unit == nullptr || !canDraw_ || finished_ || CheckPaintFinish()) return;
  fw::Unit* pu = penUnit();
  Publish(*this, DrawFinishEvent{pu && pu->Transform() ? pu->Transform()->position() : host::Vector3{0, 0, 0}, 0.0f});
  // A listener may have ended the level; nothing is filled or recorded then.
  if (!Alive()) return;
  canDraw_ = false;
  mouseDown_ = false;
  StopSingle();
  // Fills the step's whole area, so gaps left by the finger disappear. It must run before curStep_
  // is raised, or the next step's pixels would get this colour.
  SetStepColor(static_cast<std::uint8_t>(curStep_), unit->PaintColor);
  if (PainterComponent* p = painter()) p->DrawFinish();
  if (PainterMoveCheckComponent* m = moveCheck()) m->MoveFinish();
  if (host::Node* n = rangeNode_.Get()) host::Destroy(n);
  rangeNode_ = {};
  // The colour is stored before NextStep moves the record on, so it stays with the step just
  // finished. curStep_ is raised along with the record, and Init later restores exactly the steps
  // below the saved one.
  record_->SetCurStepColor(unit->PaintColor);
  record_->NextStep();
  ++curStep_;
  if (auto* ads = GoogleAdsManager::Instance()) {
    ads->ShowInterstitial("FillColor", [](bool ok) {
      if (!ok) return;
      if (auto* a = GoogleAdsManager::Instance()) a->ShowOdeeoAudioAd(false);
    }, true);
  }
  // Checked again, since showing the ad runs outside code before it returns.
  if (!Alive()) return;
  // With five steps, confirming step 4 raises curStep_ to 5 and the picture is finished.
  if (CheckPaintFinish()) {
    Finish();
  } else {
    // Not awaited: DrawFinish returns while the next step loads, and canDraw_ stays false until
    // that step is ready.
    AddPaint().Coroutine();
  }
}

// Runs once: finished_ blocks a second call, which would add a second FillColorFinish, and also
// keeps RenderUpdate and DrawFinish from acting again.
void FillColorPaint::Finish() {
  if (finished_) return;
  finished_ = true;
  canDraw_ = false;
  // The step's camera tweens must stop first, or they would work against the move back to the
  // default view.
  KillTweens();
  if (auto* cameras = CameraMgrComponent::Instance()) cameras->MoveCameraToDefaultPosAndSize(false, 0.3f);
  // Added to the game beside this component; its Awake starts the snapshot at once.
  if (auto* game = dynamic_cast<FillColorGame*>(Parent()); game && !game->IsDisposed()) game->AddComponent<FillColorFinish>(curLevel_);
}

// The painter and the move check are services found through paint_services, not nodes under the
// root, so they are reset by hand. The painter is cleared only if it has a canvas, as the level
// may be left before the first step began. Destroying the root takes the level's nodes with it,
// and the references are then emptied.
void FillColorPaint::OnDestroy() {
  KillTweens();
  StopSingle();
  if (PainterComponent* p = painter(); p && p->Canvas()) p->Clear();
  if (PainterMoveCheckComponent* m = moveCheck()) m->MoveFinish();
  if (host::Node* n = root_.Get()) host::Destroy(n);
  root_ = {};
  rangeNode_ = {};
  finishNode_ = {};
}

}  // namespace game
