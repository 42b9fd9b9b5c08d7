/*
 * Runs the painting of a picture as a loop over its regions. AddPaint creates a region unit and
 * SetLineEnvironment loads its mask and range, offers the colours and begins the canvas; a chosen
 * colour then opens RenderUpdate to input, and DrawFinish closes the region and either adds the
 * next or scores the picture. The flags canDraw_, preparing_ and regionReady_ decide which calls
 * are accepted at each stage. Loading is asynchronous, so each preparation takes a number and
 * gives up once a newer one or disposal has overtaken it.
 */
#include "game/paint/PaintImageState.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/util/ApplicationHelper.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/ConfigTable.h"
#include "game/data/DrawingConstants.h"
#include "game/data/GameEvents.h"
#include "game/paint/LevelEvents.h"
#include "game/paint/LevelSounds.h"
#include "game/paint/OnePaintUnit.h"
#include "game/paint/PaintFinishState.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PaintServices.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "game/paint/PenAndArtboard.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/render/Collider2D.h"

namespace game {

using namespace line_level;

// When the level has no picture, imageData_ and currentPaint_ stay empty. Colour taps,
// RenderUpdate and DrawFinish test the current unit first, so the state then stays idle.
void PaintImageState::Awake(host::NodeRef root, fw::EntityRef<DrawPen> pen) {
  root_ = root;
  pen_ = pen;
  ShowPen(false);
  if (auto* cameras = CameraMgrComponent::Instance()) camera_ = cameras->CurCamera();
  const ImageData* picture = nullptr;
  if (ImageDataFactory::Instance() != nullptr && ImageLevelDataFactory::Instance() != nullptr) {
    picture = ImageDataFactory::Instance()->Get(ImageLevelDataFactory::Instance()->GetLevel(CurrentLevel()));
  }
  if (picture == nullptr) {
    fw::Log::Error(fmt::format("line level {0}: no picture to paint", CurrentLevel()));
    return;
  }
  imageData_ = std::make_shared<const ImageData>(*picture);
  allPaintUnits_.clear();
  AddPaint();
}

PainterComponent* PaintImageState::painter() const { return paint_services::Painter(*this); }
PainterMoveCheckComponent* PaintImageState::moveCheck() const { return paint_services::MoveCheck(*this); }
fw::Unit* PaintImageState::penUnit() const {
  DrawPen* pen = pen_.Get();
  return pen ? dynamic_cast<fw::Unit*>(pen->Parent()) : nullptr;
}

void PaintImageState::ShowPen(bool show) {
  fw::Unit* unit = penUnit();
  if (unit != nullptr && unit->Transform() != nullptr) unit->GameObject().SetActive(show);
}

float PaintImageState::Coverage() const { return paint_services::Coverage(*this); }

OnePaintUnit* PaintImageState::currentPaint() const { return currentPaint_.Get(); }

// paintCount_ already includes the region being painted once its preparation went through. With
// three paint paths it is 3 while the third region is painted, so closing that region finishes the
// picture.
bool PaintImageState::CheckPaintFinish() const {
  return imageData_ && static_cast<std::size_t>(paintCount_) >= imageData_->PaintPaths.size();
}

bool PaintImageState::Settled() const {
  return std::all_of(allPaintUnits_.begin(), allPaintUnits_.end(),
                     [](const auto& u) { return u->IsDisposed() || u->Settled(); });
}

void PaintImageState::AddPaint() { AddPaintAsync().Coroutine(); }

fw::KTask<> PaintImageState::AddPaintAsync() {
  auto self = Shared<PaintImageState>();
  currentPaint_ = {};
  mouseDown_ = false;
  if (PainterComponent* p = painter()) p->EndDraw();
  auto unit = AddChild<OnePaintUnit>(imageData_->ID, paintCount_, root_);
  allPaintUnits_.push_back(unit);
  currentPaint_ = unit;
  // SetLineEnvironment raises preparation_ as it starts, so this is the number it is about to
  // take. A different value after the await means another preparation, such as an undo, took over,
  // and this call must not count its region.
  const int preparation = preparation_ + 1;
  co_await SetLineEnvironment(unit, paintCount_);
  // A region that failed to prepare is not counted: its canvas was never begun.
  if (IsDisposed() || preparation != preparation_ || !regionReady_) co_return;
  ++paintCount_;
}

// The move check is released before the node goes, because the polygon it was given by
// SetMoveRange belongs to that node.
void PaintImageState::DropRange() {
  if (PainterMoveCheckComponent* m = moveCheck()) m->MoveFinish();
  if (host::Node* n = rangeNode_.Get()) host::Destroy(n);
  rangeNode_ = {};
}

// Prepares the region at `index` for a new unit or, after an undo, for an existing one. Drawing is
// shut off before the first await and opens again only through OnSelectColor, so no stroke can
// reach a half-prepared canvas.
fw::KTask<> PaintImageState::SetLineEnvironment(std::shared_ptr<OnePaintUnit> paintUnit, int index) {
  auto self = Shared<PaintImageState>();
  const int preparation = ++preparation_;
  preparing_ = true;
  regionReady_ = false;
  // Asked again after each await and after the colour event, since the level, the unit or this
  // preparation may have been replaced meanwhile. Going on would overwrite the state of the newer
  // preparation.
  auto stale = [&] { return IsDisposed() || paintUnit->IsDisposed() || preparation != preparation_; };
  try {
    const std::size_t i = static_cast<std::size_t>(index);
    paintUnit->Reset();
    canDraw_ = false;
    mouseDown_ = false;
    // The old range goes first: a second preparation of a region must not leave two.
    DropRange();
    auto texture = co_await LevelRes(*this).LoadAsset<host::Texture>(ValueAt(imageData_->PaintPaths, i));
    if (stale()) co_return;
    host::Node* r = root_.Get();
    auto range = co_await LevelRes(*this).Instantiate(ValueAt(imageData_->PaintRanges, i), r ? r->transform() : nullptr, false);
    if (stale()) {
      // The new range is not yet in rangeNode_, so DropRange would not find it; an overtaken
      // preparation has to destroy its own instance.
      host::Destroy(range.get());
      co_return;
    }
    rangeNode_ = range;
    auto* polygon = range->GetComponent<host::PolygonCollider2D>();
    if (polygon == nullptr) fw::Log::Error(fmt::format("line level: range {0} has no polygon", ValueAt(imageData_->PaintRanges, i)));
    if (PainterMoveCheckComponent* m = moveCheck()) m->SetMoveRange(polygon, camera_.Get());
    // Both colour tables hold three entries per region: region 2 reads its offered colours at 6, 7
    // and 8, and the colour it is scored against at 6 of PaintColors.
    paintUnit->NeedColor = ValueAt(imageData_->PaintColors, 3 * i);
    Publish(*this, StartChooseColorEvent{ValueAt(imageData_->RandomPaintColors, 3 * i), ValueAt(imageData_->RandomPaintColors, 3 * i + 1),
                                         ValueAt(imageData_->RandomPaintColors, 3 * i + 2)});
    if (stale()) co_return;
    finishProgress_ = ValueAt(imageData_->PaintFinishProgress, i, 1.0f);
    const host::Vector2 start = ValueAt(imageData_->PaintStartPos, i);
    targetPenPos_ = {start.x, start.y, 0.0f};
    TDAnalyticsManager::Track("SetPenPos", {{"PenPos", targetPenPos_}});
    ShowPen(false);
    auto* timer = fw::TimerComponent::Instance();
    if (timer != nullptr) co_await timer->WaitAsync(PrepareWaitMs);
    if (stale()) co_return;
    if (PainterComponent* p = painter()) p->BeginDraw(texture, std::nullopt, std::nullopt, 'a', nullptr, 1.0f, 3, 1);
    canPenDraw_ = false;
    lineCanFinish_ = false;
    // The flags change only after BeginDraw, since they let OnSelectColor, DrawFinish and Back act
    // on this region.
    preparing_ = false;
    regionReady_ = true;
  } catch (const fw::OperationCanceledError&) {
    // the level went while loading: nothing to report
  } catch (const std::exception& e) {
    // Only the newest preparation may lift the lock. If an overtaken one failed and cleared it,
    // undo would be let in while the newer one is still loading. regionReady_ stays false, so
    // colour taps remain refused.
    if (preparation == preparation_) preparing_ = false;
    fw::Log::Error(fmt::format("line level: preparing region {0} failed: {1}", index, e.what()));
  }
}

void PaintImageState::OnSelectColor(const FillImageColor& color) {
  OnePaintUnit* unit = currentPaint_.Get();
  // A tap during preparation, or after it failed, would colour a region whose canvas is not
  // set up.
  if (unit == nullptr || preparing_ || !regionReady_ || allDrawFinish_) return;
  unit->ChoseColor = color;
  drawColor_ = color;
  canDraw_ = true;
  // The pen is placed here and then glides to targetPenPos_, the region's start position, in the
  // following RenderUpdate calls.
  if (fw::Unit* pen = penUnit()) pen->SetPosition({3.0f, -3.0f, 0.0f});
  ShowPen(true);
  if (DrawPen* pen = pen_.Get()) pen->ChangeColor(color.PenColor);
  if (PainterComponent* p = painter()) p->SetColor(color);
}

// One frame of painting: press, steer, hold, release, then the pen's glide towards targetPenPos_.
// Handlers of the events published on the way may dispose the state, so the result of
// CheckCanFinish is tested before members are used again.
void PaintImageState::RenderUpdate(float deltaTime) {
  // The gate is asked before the early returns so that it also sees presses made while drawing is
  // closed. A tap on a colour button, for instance, must not turn into a stroke once canDraw_ is
  // set.
  const bool uiPress = pressGate_.TakenByUi();
  OnePaintUnit* unit = currentPaint_.Get();
  if (!canDraw_ || unit == nullptr) return;
  if (host::Input::GetKeyDown(host::KeyCode::F)) {
    DrawFinish();
    return;
  }
  UserManager* user = UserManager::Instance();
  // Without a player state the guide counts as 5, past the steps tested here. The branch for step
  // 3 relies on this when it uses `user` without a null test.
  const int guide = user ? user->CurrentGuideId().Value() : 5;
  const host::Vector3 mouse = host::Input::mousePosition();
  if (uiPress) return;
  if (host::Input::GetMouseButtonDown(0)) {
    if (fw::ApplicationHelper::IsOnUi()) return;
    if (guide == 3) {
      TDAnalyticsManager::Track("new_draw", {{"new_draw", std::string("1")}});
      user->CurrentGuideId().SetValue(4);
    }
    TDAnalyticsManager::Track("Color_down", {{"Progress", Coverage()}, {"Position", mouse}, {"PenTarPos", targetPenPos_}});
    mouseDown_ = true;
    canPenDraw_ = true;
    if (DrawPen* pen = pen_.Get()) pen->ChangeRotToDraw();
    unit->IsNewCreate = false;
    penHold_.Moved();
  }
  // SteerPen writes an accepted move straight into targetPenPos_; the glide below then follows the
  // new target in the same frame.
  const paint_services::PenSteer steer = paint_services::SteerPen(*this, targetPenPos_, penHold_);
  if (steer.asked) {
    if (user != nullptr && user->CurrentGuideId().Value() == 4 && LineLevelWindows::GuideOpen(*this)) Publish(*this, UIGuideShowHide{false, false});
    if (steer.moved && !CheckCanFinish()) return;
    if (!fw::ApplicationHelper::IsOnUi()) PlayLoopSingle(DrawPaintSound);
  }
  if (host::Input::GetMouseButton(0) && mouseDown_) penHold_.Held();
  if (host::Input::GetMouseButtonUp(0) && mouseDown_) {
    if (user != nullptr && user->CurrentGuideId().Value() == 4 && LineLevelWindows::GuideOpen(*this)) Publish(*this, UIGuideShowHide{true, false});
    TDAnalyticsManager::Track("Color_up", {{"Progress", Coverage()}, {"Position", mouse}, {"PenPos", targetPenPos_}});
    StopSingle();
    if (PainterComponent* p = painter()) p->EndDraw();
    if (DrawPen* pen = pen_.Get()) pen->ChangeRotToNotDraw();
    mouseDown_ = false;
  }
  fw::Unit* pen = penUnit();
  if (pen == nullptr) return;
  // The share of the remaining way covered this frame: with a count of 7 and a frame of 0.02 s it
  // is 0.14. The clamp to 1 keeps a long frame from carrying the pen past its target.
  const float t = std::clamp(static_cast<float>(user ? user->CurrentLerpCount().Value() : 7) * deltaTime, 0.0f, 1.0f);
  const host::Vector3 old = pen->Position();
  const host::Vector3 lerped{old.x + (targetPenPos_.x - old.x) * t, old.y + (targetPenPos_.y - old.y) * t,
                             old.z + (targetPenPos_.z - old.z) * t};
  // For group A the paint was already laid at the target by SteerPen, so only the pen moves here.
  // For the others the paint is laid where the pen is, and both stop once the pen is within 0.1 of
  // the target.
  if (PaintPlayer::GroupA()) {
    pen->SetPosition(lerped);
  } else if (host::Vector3::Distance(old, targetPenPos_) > 0.1f) {
    pen->SetPosition(lerped);
    if (canPenDraw_) {
      if (PainterComponent* p = painter()) p->ClickDraw(lerped);
      // Here the paint follows the pen, after the move check: a region the follow finishes
      // must show its button without waiting for the finger to move again.
      CheckCanFinish();
    }
  }
}

bool PaintImageState::CheckCanFinish() {
  if (lineCanFinish_ || !paint_services::ReachedFinish(*this, finishProgress_)) return true;
  // Set before anything is published, so the finish event goes out once per preparation although
  // the check runs on every move. SetLineEnvironment clears it for the next region.
  lineCanFinish_ = true;
  UserManager* user = UserManager::Instance();
  if (user != nullptr && user->CurrentGuideId().Value() == 4) {
    user->CurrentGuideId().SetValue(5);
    if (LineLevelWindows::GuideOpen(*this)) {
      LineLevelWindows::Close(*this);
      if (auto* ads = GoogleAdsManager::Instance()) {
        ads->IsAutoLoadAd = true;
        ads->LoadBanner();
      }
    }
  }
  Publish(*this, LevelCanFinishEvent{});
  return !IsDisposed();
}

// Coverage is not tested here: the caller decides that the region is done. The event goes out
// first, while the unit, the canvas and the range are still in place for its handlers.
void PaintImageState::DrawFinish() {
  OnePaintUnit* unit = currentPaint_.Get();
  if (unit == nullptr || preparing_ || !regionReady_ || allDrawFinish_) return;
  fw::Unit* pen = penUnit();
  Publish(*this, DrawFinishEvent{pen ? pen->Position() : host::Vector3{0, 0, 0}, 0.0f});
  if (IsDisposed()) return;
  TrackLevel("Color_complete");
  unit->Finish(drawColor_);
  if (PainterComponent* p = painter()) p->DrawFinish();
  DropRange();
  // Input closes until a colour is chosen for the next region.
  canDraw_ = false;
  StopSingle();
  if (CheckPaintFinish()) {
    PlayOnce(LevelSuccessSound);
    Finish();
  } else {
    AddPaint();
  }
}

void PaintImageState::Finish() {
  // A second finish would add the finish state twice.
  if (allDrawFinish_) return;
  allDrawFinish_ = true;
  float sum = 0.0f;
  // Each region weighs the same: with four regions and three painted in the needed colour the sum
  // is 0.75, which the finish state receives as its colour progress.
  const float share = allPaintUnits_.empty() ? 0.0f : 1.0f / static_cast<float>(allPaintUnits_.size());
  for (const auto& unit : allPaintUnits_) {
    if (unit->NeedColor == unit->ChoseColor) sum += share;
  }
  if (PaintGameFsm* fsm = PaintGameFsm::Of(*this)) fsm->AddComponent<PaintFinishState>(sum);
}

// Steps back by one region or restarts the current one. An untouched last region is dropped and
// the one before it prepared again: with three units paintCount_ goes from 3 to 2 and index 1 is
// prepared. A region already pressed on is prepared again in place, and an untouched first region
// leaves nothing to undo.
void PaintImageState::Back() {
  // While a region is prepared its index and the counter disagree by one; undo waits.
  if (allDrawFinish_ || allPaintUnits_.empty() || preparing_) return;
  std::shared_ptr<OnePaintUnit> current = allPaintUnits_.back();
  if (allPaintUnits_.size() == 1) {
    if (current->IsNewCreate) return;
  } else if (current->IsNewCreate) {
    current->Dispose();
    allPaintUnits_.pop_back();
    --paintCount_;
    current = allPaintUnits_.back();
  }
  currentPaint_ = current;
  if (PainterComponent* p = painter()) p->EndDraw();
  SetLineEnvironment(current, paintCount_ - 1).Coroutine();
}

void PaintImageState::OnDestroy() {
  // Makes preparations still waiting on a load count as overtaken, so they stop at their next
  // check.
  ++preparation_;
  if (PainterComponent* p = painter(); p && p->Canvas()) p->Clear();
  DropRange();
}

}  // namespace game
