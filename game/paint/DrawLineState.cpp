/*
 * Runs the line-drawing part of a level, from loading the pen and markers to handing the finished
 * drawing over to the painting state. AddNewLine makes the next stroke current and SetLineEvn
 * moves the camera, markers and pen to it; RenderUpdate then advances the stroke while the pointer
 * is held, and MouseButtonUp either accepts it or leaves it to be continued. An empty currentLine_
 * means there is nothing to draw, which is how input is held off during loads and after the last
 * stroke. The coroutines hold a shared pointer to the state because it may be disposed while they
 * wait.
 */
#include "game/paint/DrawLineState.h"

#include <cmath>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/util/ApplicationHelper.h"
#include "framework/util/GameObjectExtension.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/ConfigTable.h"
#include "game/data/DrawingConstants.h"
#include "game/data/GameEvents.h"
#include "game/data/ReferenceCollector.h"
#include "game/data/ShakeManager.h"
#include "game/paint/LevelEvents.h"
#include "game/paint/LevelSounds.h"
#include "game/paint/OneLineUnit.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintImageState.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PenAndArtboard.h"
#include "game/paint/ScenePool.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Shortcuts.h"

namespace game {

using namespace line_level;

namespace {

// Call only from inside a catch block: the bare throw rethrows the exception being handled, and
// with none it ends the program. An exception not derived from std::exception passes through to
// the caller.
void LogFailure(const char* what) {
  try {
    throw;
  } catch (const fw::OperationCanceledError&) {
    // the level went while loading: nothing to report
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("line level: {0} failed: {1}", what, e.what()));
  }
}

// Never overshoots: a target within maxStep is returned exactly. From (0, 0, 0) to (3, 4, 0) with
// a step of 0.1 the length is 5 and the result (0.06, 0.08, 0). The test for a zero length keeps
// it out of the division.
host::Vector3 MoveTowards(host::Vector3 from, host::Vector3 to, float maxStep) {
  const host::Vector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len <= maxStep || len == 0.0f) return to;
  return {from.x + d.x / len * maxStep, from.y + d.y / len * maxStep, from.z + d.z / len * maxStep};
}

}  // namespace

void DrawLineState::Awake() { Load().Coroutine(); }

fw::KTask<> DrawLineState::Load() {
  // Keeps the object's memory valid until the coroutine ends; whether it is still in use has to be
  // asked with IsDisposed after a wait.
  auto self = Shared<DrawLineState>();
  try {
    const int level = CurrentLevel();
    if (auto* cameras = CameraMgrComponent::Instance()) camera_ = cameras->CurCamera();
    const ImageData* picture = nullptr;
    if (ImageDataFactory::Instance() != nullptr && ImageLevelDataFactory::Instance() != nullptr) {
      picture = ImageDataFactory::Instance()->Get(ImageLevelDataFactory::Instance()->GetLevel(level));
    }
    if (picture == nullptr) {
      fw::Log::Error(fmt::format("line level {0}: no picture in the level table; the level cannot start", level));
      co_return;
    }
    // Copied so that the later steps do not depend on the table keeping its record in place.
    imageData_ = std::make_shared<const ImageData>(*picture);
    auto rootNode = host::Node::Create(fmt::format("Level{0}", level));
    // Set before the first wait, so OnDestroy can remove the node if the level goes while the pen
    // or markers load.
    root_ = rootNode;

    auto penNode = co_await LevelRes(*this).Instantiate(PenPath, rootNode->transform(), false);
    if (IsDisposed()) co_return;
    PaintGameFsm* fsm = PaintGameFsm::Of(*this);
    auto unit = fsm->AddChild<fw::Unit>(penNode->transform());
    penUnit_ = unit;
    unit->SetScale({1, 1, 1});
    unit->AddComponent<DrawPen>()->ChangeColor({0, 0, 0, 255});

    auto start = co_await AllocateFromScenePool(self, StartTipPath);
    if (!start) co_return;
    startTip_ = start;
    if (host::Node* r = root_.Get()) start->transform()->SetParent(r->transform(), false);
    PrepareTip(*start);
    auto end = co_await AllocateFromScenePool(self, EndTipPath);
    if (!end) co_return;
    endTip_ = end;
    if (host::Node* r = root_.Get()) end->transform()->SetParent(r->transform(), false);
    end->SetAsFirstSibling();
    PrepareTip(*end);
    loaded_ = true;
    AddNewLine();
    if (auto* user = UserManager::Instance()) {
      // The listener goes through a reference that can come up empty, so a guide change after the
      // state is gone does nothing.
      fw::EntityRef<DrawLineState> ref(this);
      guideListener_ = user->CurrentGuideId().AddListenerWithoutCall([ref](const int& id) {
        if (DrawLineState* s = ref.Get()) s->CheckGuide(id);
      });
    }
  } catch (...) {
    LogFailure("loading the picture");
  }
}

// Leaves the marker hidden until a stroke needs it and sorts its Top part one step above Down.
// Parts that are not found are skipped.
void DrawLineState::PrepareTip(host::Node& tip) {
  tip.SetActive(false);
  if (auto* rc = tip.GetComponent<ReferenceCollector>()) {
    for (auto [key, order] : {std::pair{"Top", SpriteSortHelper::StartTipsSort + 1}, std::pair{"Down", SpriteSortHelper::StartTipsSort}}) {
      if (auto n = rc->Get<host::Node>(key)) {
        if (auto* sr = n->GetComponent<host::SpriteRenderer>()) sr->SetSortingOrder(order);
      }
    }
  }
}

OneLineUnit* DrawLineState::currentLine() const { return currentLine_.Get(); }

DrawPen* DrawLineState::pen() const {
  fw::Unit* unit = penUnit_.Get();
  return unit ? unit->GetComponent<DrawPen>() : nullptr;
}

host::Vector3 DrawLineState::PenPos() const {
  fw::Unit* unit = penUnit_.Get();
  return unit ? unit->Position() : host::Vector3{0, 0, 0};
}

void DrawLineState::AddNewLine() { AddNewLineAsync().Coroutine(); }

fw::KTask<> DrawLineState::AddNewLineAsync() {
  auto self = Shared<DrawLineState>();
  // A newer call raises lineLoad_ and so outdates this one. If this call waits as number 3 and
  // another starts as 4, this one finds the mismatch on waking and disposes of its own stroke
  // instead of adding it.
  const int load = ++lineLoad_;
  // Cleared first so that RenderUpdate ignores the pointer while the stroke loads.
  currentLine_ = {};
  try {
    std::shared_ptr<OneLineUnit> unit;
    // imageLineCount_ counts the strokes begun and is also the index of the next one. After Back
    // lowers it from 3 to 2, allLines_[2] is still there and is used again without a load.
    if (static_cast<std::size_t>(imageLineCount_) < allLines_.size()) {
      unit = allLines_[static_cast<std::size_t>(imageLineCount_)];
    } else {
      unit = AddChild<OneLineUnit>();
      co_await unit->Init(imageData_->ID, imageLineCount_, root_);
      if (IsDisposed() || unit->IsDisposed()) co_return;
      if (load != lineLoad_) {
        unit->Dispose();
        co_return;
      }
      allLines_.push_back(unit);
    }
    unit->Reset();
    // Raised only once the stroke is ready, so a failed load leaves the count, and with it the
    // index to load, unchanged.
    ++imageLineCount_;
    currentLine_ = unit;
    SetLineEvn(*unit);
  } catch (...) {
    LogFailure(fmt::format("loading stroke {0}", imageLineCount_).c_str());
  }
}

// Grows linearly with the camera size: 2 gives 0.5, 5 gives 1 and 8 gives 1.5. The z scale stays
// 1.
host::Vector3 DrawLineState::GetPenScale(float cameraSize) {
  const float s = (cameraSize - 2.0f) / 6.0f + 0.5f;
  return {s, s, 1.0f};
}

void DrawLineState::SetLineEvn(OneLineUnit& tmpLine) {
  const std::size_t i = static_cast<std::size_t>(tmpLine.LineIndex());
  auto* cameras = CameraMgrComponent::Instance();
  const float size = ValueAt(imageData_->DrawLineCameraSizes, i, CameraMgrComponent::BaseCameraSize) *
                     (cameras ? cameras->ScreenRate() : 1.0f);
  if (host::Camera* cam = camera_.Get()) {
    // The offset is relative to the stroke's own position, so the camera target moves with the
    // stroke.
    const host::Vector3 offset = ValueAt(imageData_->DrawLineCameraPoss, i, host::Vector3{0, 0, -10});
    const host::Vector3 p = tmpLine.Position();
    host::DOMove(cam->transform(), {p.x + offset.x, p.y + offset.y, p.z + offset.z}, 0.3f, false);
    host::DOOrthoSize(cam, size, 0.3f);
  }
  if (fw::Unit* unit = penUnit_.Get()) unit->SetScale(GetPenScale(size));
  curLinePos_ = tmpLine.GetStartPos();
  const host::Vector2 tipScale = ValueAt(imageData_->LineTipsScale, i, host::Vector2{1, 1});
  // z stays 1: a zero scale makes the marker's matrix singular.
  const host::Vector3 scale{tipScale.x, tipScale.y, 1.0f};
  if (host::Node* tip = startTip_.Get()) {
    tip->transform()->SetPosition(curLinePos_);
    tip->transform()->SetLocalScale(scale);
    tip->SetActive(true);
  }
  if (host::Node* tip = endTip_.Get()) {
    tip->transform()->SetPosition(tmpLine.GetEndPos());
    tip->transform()->SetLocalScale(scale);
    // Placed now but kept hidden until the stroke starts to move in RenderUpdate.
    tip->SetActive(false);
  }
  if (fw::Unit* unit = penUnit_.Get()) unit->SetPosition(PenIdlePos());
}

void DrawLineState::SetRaiseFingerAni(bool show) {
  raiseFingerAniActive_ = show;
  Publish(*this, ChangeRaiseFingerAni{show});
}

void DrawLineState::RenderUpdate(float deltaTime) {
  const bool uiPress = pressGate_.TakenByUi();
  const bool down = host::Input::GetMouseButtonDown(0);
  const bool held = host::Input::GetMouseButton(0);
  const bool up = host::Input::GetMouseButtonUp(0);
  if (IsNeedRaiseFingerAni) {
    // Runs once a stroke has been drawn past its end with the pointer still down; after more than
    // half a second the hint to lift the finger is shown.
    FinishLineTimer += deltaTime;
    if (FinishLineTimer > 0.5f && !raiseFingerAniActive_) SetRaiseFingerAni(true);
  }
  // Handled before the test for the UI below, so a release over a window also takes the hint away.
  if (up) {
    if (raiseFingerAniActive_) SetRaiseFingerAni(false);
    FinishLineTimer = 0.0f;
    IsNeedRaiseFingerAni = false;
  }
  OneLineUnit* line = currentLine_.Get();
  if (fw::ApplicationHelper::IsOnUi() || uiPress || line == nullptr) return;
  UserManager* user = UserManager::Instance();
  if (down) {
    // Ties the press to the stroke that was current when it began.
    moveLine_ = currentLine_;
    if (LineLevelWindows::GuideOpen(*this)) Publish(*this, UIGuideShowHide{false, false});
    TrackLevel("hold_line");
  }
  if (held) {
    // A press kept down from the previous stroke does not draw the next one; the player has to
    // press again.
    if (moveLine_.Get() != line) return;
    isMouseDown_ = true;
    // Group A compares the pen itself. Otherwise the pen's moving target is compared, since the
    // pen trails behind it.
    const host::Vector3 follow = PaintPlayer::GroupA() ? PenPos() : penTargetPos_;
    // The stroke's head advances only when the follower is within 0.01 of it in x and y, so the
    // pen's speed limits how fast the line grows.
    const bool caughtUp = std::abs(curLinePos_.x - follow.x) <= 0.01f && std::abs(curLinePos_.y - follow.y) <= 0.01f;
    if (caughtUp) {
      // Past its full length the stroke is finished without waiting for a release.
      if (line->MovePercent() > 1.0f) {
        FinishLineTimer = 0.0f;
        IsNeedRaiseFingerAni = true;
        MouseButtonUp();
      } else {
        host::Node* start = startTip_.Get();
        // A start marker that is still visible means the stroke has not moved yet, so the
        // vibration and sound come once for each showing of the marker.
        if (start != nullptr && start->activeSelf()) {
          if (auto* shake = ShakeManager::Instance()) shake->ShakeVibrate(100);
          start->SetActive(false);
          PlayOnce(LineFinishSound);
        }
        PlayLoopSingle(MarkerSound);
        if (host::Node* end = endTip_.Get()) end->SetActive(true);
        host::Vector3 pos;
        // Move gives pos two meanings: a position to take as it is when it returns true, a step to
        // add to the current head when it returns false.
        if (line->Move(deltaTime, pos)) {
          curLinePos_ = pos;
        } else {
          curLinePos_ = {curLinePos_.x + pos.x, curLinePos_.y + pos.y, curLinePos_.z + pos.z};
        }
        // LineFinishProgress is the share that may stay undrawn: at 0.1 the first-draw guide
        // counts as done from 0.9. The saved flag keeps this from running again.
        if (user != nullptr && !user->CurrentFirstDrawGuide().Value() &&
            line->MovePercent() >= 1.0f - ValueAt(imageData_->LineFinishProgress, static_cast<std::size_t>(line->LineIndex()))) {
          user->CurrentFirstDrawGuide().SetValue(true);
          if (LineLevelWindows::GuideOpen(*this)) Publish(*this, UIGuideShowHide{true, true});
        }
      }
    }
  }
  if (up && !IsDisposed()) {
    if (raiseFingerAniActive_) SetRaiseFingerAni(false);
    FinishLineTimer = 0.0f;
    IsNeedRaiseFingerAni = false;
    // With a count below 3 a release does not end the stroke: isMouseDown_ stays true and the pen
    // stays with the line's head instead of returning to its idle place.
    if (isMouseDown_ && user != nullptr && user->CurrentLoginPlayCount().Value() >= 3) MouseButtonUp();
  }
  // Finishing a stroke publishes events, and their listeners may dispose of the state.
  if (IsDisposed()) return;
  FollowPen(isMouseDown_);
  if (host::Input::GetKeyDown(host::KeyCode::F)) DevFinishLine();
}

void DrawLineState::FollowPen(bool toHead) {
  fw::Unit* unit = penUnit_.Get();
  if (unit == nullptr) return;
  const host::Vector3 target = toHead ? curLinePos_ : PenIdlePos();
  if (PaintPlayer::GroupA()) {
    // Group A takes a fixed step of 0.1 each frame, so its pen speed depends on the frame rate.
    // The other branch moves its target 6 units a second (0.1 a frame at 60 frames a second) and
    // then takes the pen nine tenths of the remaining way.
    unit->SetPosition(MoveTowards(unit->Position(), target, 0.1f));
  } else {
    penTargetPos_ = MoveTowards(penTargetPos_, target, 6.0f * host::Time::deltaTime());
    const host::Vector3 old = unit->Position();
    unit->SetPosition({old.x + (penTargetPos_.x - old.x) * 0.9f, old.y + (penTargetPos_.y - old.y) * 0.9f,
                       old.z + (penTargetPos_.z - old.z) * 0.9f});
  }
}

// Completes the stroke whatever its progress, without the finish event or sound, then goes on as
// after a drawn one.
void DrawLineState::DevFinishLine() {
  OneLineUnit* line = currentLine_.Get();
  if (line == nullptr) return;
  line->Finish();
  if (CheckLineFinish()) {
    currentLine_ = {};
  } else {
    AddNewLine();
  }
}

void DrawLineState::MouseButtonUp() {
  isMouseDown_ = false;
  StopSingle();
  if (LineLevelWindows::GuideOpen(*this)) Publish(*this, UIGuideShowHide{true, false});
  OneLineUnit* line = currentLine_.Get();
  if (line == nullptr) return;
  // A stroke that is too short stays current with its progress, so the next press continues it.
  // With a LineFinishProgress of 0.05 it is accepted from 0.95.
  if (line->MovePercent() < 1.0f - ValueAt(imageData_->LineFinishProgress, static_cast<std::size_t>(line->LineIndex()))) return;
  TrackLevel("Line_finish");
  // Published before Finish, so listeners get the progress the player reached. One of them may
  // dispose of the state, hence the check that follows.
  Publish(*this, PaintOneLineFinishEvent{line->GetEndPos(), line->MovePercent()});
  if (IsDisposed()) return;
  line->Finish();
  PlayOnce(LineFinishSound);
  if (CheckLineFinish()) {
    // No stroke is current after the last one, so neither drawing nor Back can act during the
    // handover.
    currentLine_ = {};
  } else {
    AddNewLine();
  }
}

bool DrawLineState::CheckLineFinish() {
  // The count includes the stroke in hand, so call this only after finishing it: with 5 paths it
  // passes once the fifth has begun.
  if (!imageData_ || static_cast<std::size_t>(imageLineCount_) < imageData_->DotLinePaths.size()) return false;
  // Starts the handover once, however often the finished drawing is checked.
  if (!handOver_) {
    handOver_ = true;
    HandOver().Coroutine();
  }
  return true;
}

fw::KTask<> DrawLineState::HandOver() {
  auto self = Shared<DrawLineState>();
  try {
    host::Node* r = root_.Get();
    // The strokes stay visible during this load and are hidden only when the full picture is in
    // place, so the drawing does not vanish in between.
    auto full = co_await LevelRes(*this).Instantiate(imageData_->FullLinePath, r ? r->transform() : nullptr, false);
    if (IsDisposed()) co_return;
    for (host::NodeRef* tip : {&startTip_, &endTip_}) {
      if (host::Node* n = tip->Get()) n->SetActive(false);
    }
    auto* sr = full->GetComponent<host::SpriteRenderer>();
    const host::Vector2 bounds = sr && sr->sprite ? sr->sprite->boundsSize() : host::Vector2{0, 0};
    const host::Vector2 p = SvgSpriteHelper::GetSvgSpritePos(bounds, imageData_->FullLinePos);
    full->transform()->SetPosition({p.x, p.y, 0.0f});
    fw::GameObjectExtension::SetLayerRecursively(full.get(), LayerTools::PaintLayer());
    if (sr != nullptr) sr->SetSortingOrder(SpriteSortHelper::LineSort);
    for (const auto& line : allLines_) {
      if (!line->IsDisposed()) line->Hide();
    }
    if (auto* cameras = CameraMgrComponent::Instance()) cameras->MoveCameraToDefaultPosAndSize(true, 0.3f);
    if (fw::Unit* unit = penUnit_.Get()) unit->SetScale(GetPenScale(CameraMgrComponent::DefaultCameraSize));
    PaintGameFsm* fsm = PaintGameFsm::Of(*this);
    // Added last, when the full picture is placed and the strokes are hidden; the painting state
    // takes over the same root node and pen.
    if (fsm != nullptr) fsm->AddComponent<PaintImageState>(root_, fw::EntityRef<DrawPen>(pen()));
  } catch (...) {
    LogFailure("showing the line picture");
  }
}

void DrawLineState::Back() {
  OneLineUnit* line = currentLine_.Get();
  if (allLines_.empty() || imageLineCount_ == 0 || line == nullptr) return;
  // There is no stroke before the first, so it is only restarted and the count stays as it is.
  if (allLines_.size() == 1 || imageLineCount_ == 1) {
    allLines_.front()->Reset();
    currentLine_ = allLines_.front();
  } else {
    // A stroke already begun is just cleared. An untouched one is hidden and the one before it
    // reopened: with a count of 3 the count drops to 2 and allLines_[1] is current.
    if (!line->IsStartDraw()) {
      --imageLineCount_;
      line->Hide();
      currentLine_ = allLines_[static_cast<std::size_t>(imageLineCount_ - 1)];
    }
    currentLine_.Get()->Reset();
  }
  SetLineEvn(*currentLine_.Get());
}

void DrawLineState::CheckGuide(int guideId) {
  if (guideId == 3) {
    // One guide picture however often the id is set to 3.
    if (!thirdGuide_.Get()) ShowThirdGuide().Coroutine();
    return;
  }
  // Outdates a guide picture still loading, which would otherwise appear after the guide has moved
  // on.
  ++guideLoad_;
  if (host::Node* n = thirdGuide_.Get()) host::Destroy(n);
  thirdGuide_ = {};
}

fw::KTask<> DrawLineState::ShowThirdGuide() {
  auto self = Shared<DrawLineState>();
  const int load = ++guideLoad_;
  try {
    host::Node* r = root_.Get();
    auto node = co_await LevelRes(*this).Instantiate(ThirdGuidePath, r ? r->transform() : nullptr, false);
    // Of two loads running at once only the later keeps its node; the other destroys what it made.
    if (IsDisposed() || load != guideLoad_ || thirdGuide_.Get() != nullptr) {
      host::Destroy(node.get());
      co_return;
    }
    thirdGuide_ = node;
    // Hidden while the sprite loads, so it is not seen without its picture.
    node->SetActive(false);
    const ImageData* first = ImageDataFactory::Instance() ? ImageDataFactory::Instance()->GetByLevel(0) : nullptr;
    if (first != nullptr && !first->PaintPaths.empty()) {
      auto sprite = co_await LevelRes(*this).LoadAsset<host::Sprite>(first->PaintPaths[0]);
      // CheckGuide may have removed the node during this second wait, in which case thirdGuide_ no
      // longer points to it.
      if (IsDisposed() || thirdGuide_.Get() != node.get()) co_return;
      if (node->childCount() > 0) {
        if (auto* sr = node->GetChild(0)->GetComponent<host::SpriteRenderer>()) sr->sprite = sprite;
      }
    }
    node->SetActive(true);
    node->SetAsFirstSibling();
  } catch (...) {
    LogFailure("showing the guide picture");
  }
}

void DrawLineState::OnDestroy() {
  // The markers hang under the root node, so they go back to the pool before the root is
  // destroyed; otherwise they would be destroyed along with it.
  for (host::NodeRef* tip : {&startTip_, &endTip_}) {
    if (host::Node* n = tip->Get()) FreeToScenePool(*this, *n);
  }
  startTip_ = endTip_ = {};
  if (UserManager::Instance() != nullptr) guideListener_.Invoke();
  guideListener_ = {};
  if (host::Node* r = root_.Get()) host::Destroy(r);
  root_ = {};
}

}  // namespace game
