#pragma once

// A player for the launched game: holds the pointer on the screen to trace each stroke, picks
// the right colour, steers the held pen over every coverage sample of the region still standing
// and confirms with the Done button, as a person would, through the pointer and the UI.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "framework/kernel/EventSystem.h"
#include "framework/ui/UIComponent.h"
#include "game/data/GameEvents.h"
#include "game/paint/DrawLineState.h"
#include "game/paint/OnePaintUnit.h"
#include "game/paint/PaintFinishState.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintImageState.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "game/windows/Window_Main.h"
#include "platform/core/Input.h"
#include "platform/render/Collider2D.h"
#include "platform/render/Camera.h"
#include "tests/game/paint/PenSteering.h"

namespace app_test {

// Where the player's pointer goes: by default straight into the host's input.
struct PointerSink {
  virtual ~PointerSink() = default;
  virtual void Move(host::Vector2 at) { host::Input::FeedPointerMove(at); }
  virtual void Button(bool down, host::Vector2 at) { host::Input::FeedPointerButton(0, down, at); }
};

class RoadPlayer {
 public:
  using FrameFn = std::function<void()>;
  using SceneFn = std::function<fw::Scene*()>;

  RoadPlayer(FrameFn frame, SceneFn scene, float dt, std::shared_ptr<PointerSink> sink = std::make_shared<PointerSink>())
      : frame_(std::move(frame)), scene_(std::move(scene)), dt_(dt), sink_(std::move(sink)) {}

  game::PaintGameFsm* Fsm() const {
    fw::Scene* s = scene_();
    return s ? game::PaintGameFsm::OfScene(*s) : nullptr;
  }
  game::DrawLineState* Line() const { return Fsm() ? Fsm()->GetComponent<game::DrawLineState>() : nullptr; }
  game::PaintImageState* Paint() const { return Fsm() ? Fsm()->GetComponent<game::PaintImageState>() : nullptr; }
  game::PaintFinishState* Finished() const { return Fsm() ? Fsm()->GetComponent<game::PaintFinishState>() : nullptr; }

  bool Until(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !done(); ++i) frame_();
    return done();
  }

  void Press(host::Vector2 at) {
    pointer_ = at;
    sink_->Move(at);
    sink_->Button(true, at);
  }
  void MoveTo(host::Vector2 at) {
    pointer_ = at;
    sink_->Move(at);
  }
  void Release() { sink_->Button(false, pointer_); }

  // Holds the pointer down for each stroke until the level takes the next one.
  bool TraceAll() {
    if (!Until([&] { return Line() && Line()->Loaded(); })) return false;
    while (Line() && !Line()->HandedOver()) {
      if (!Until([&] { return !Line() || Line()->HandedOver() || Line()->currentLine() != nullptr; })) return false;
      if (!Line() || Line()->HandedOver()) break;
      const game::OneLineUnit* stroke = Line()->currentLine();
      // A press the UI takes (a notice's close catcher over the artboard) draws nothing: as a
      // player would, lift and press again once it has gone.
      bool next = false;
      for (int press = 0; press < 3 && !next; ++press) {
        Press(Middle());
        for (int i = 0; i < 10; ++i) frame_();
        if (Line() && !Line()->HandedOver() && Line()->currentLine() == stroke && !Line()->isMouseDown()) {
          Release();
          frame_();
          continue;
        }
        next = Until([&] { return !Line() || Line()->HandedOver() || Line()->currentLine() != stroke; }, 2400);
        Release();
        frame_();
      }
      if (!next) return false;
    }
    return Until([&] { return Paint() != nullptr; });
  }

  // Every region in the right colour, then the level's finishing pass.
  bool PaintAll() {
    while (Paint() && !Paint()->allDrawFinish()) {
      if (!Until([&] { return Ready(); })) {
        problem = "no region became ready";
        return Paint() && Paint()->allDrawFinish();
      }
      if (!PaintRegion()) return false;
    }
    return Until([&] { return Finished() && Finished()->Done(); }, 2400);
  }

  // Where the last road stopped, for the failure message.
  std::string problem;

 private:
  bool Ready() const {
    auto* p = Paint();
    return p && p->currentPaint() && !p->preparing() && !p->allDrawFinish();
  }
  host::Vector2 Middle() const {
    return {static_cast<float>(host::Screen::width()) * 0.5f, static_cast<float>(host::Screen::height()) * 0.3f};
  }
  template <typename T>
  void Publish(T event) {
    fw::EventSystem::Instance()->Publish(*scene_(), std::move(event));
  }

  game::Window_Main* MainWindow() const {
    auto* ui = scene_() ? scene_()->GetComponent<fw::UIComponent>() : nullptr;
    auto* w = ui ? ui->Get<game::Window_Main>() : nullptr;
    return w && w->Components() ? w : nullptr;
  }
  // A press and release at the button's centre on screen, which the UI's hit test routes.
  void PressButton(fw::CustomButton& button) {
    host::Vector3 corners[4];
    button.node()->rectTransform()->GetWorldCorners(corners);
    Press({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    frame_();
    Release();
  }

  // A player taps the button of the right colour, which also moves the tutorial on; without the
  // main window the choice goes as the event the button sends.
  bool TapColour(const game::FillImageColor& need) {
    if (!Until([&] { return MainWindow() && MainWindow()->Components()->ColorContent()->activeInHierarchy(); }, 120)) return false;
    const std::vector<game::FillImageColor> colours = MainWindow()->WaitingColors();
    const auto at = std::find(colours.begin(), colours.end(), need);
    if (at == colours.end() || at - colours.begin() > 2) return false;
    auto* c = MainWindow()->Components();
    PressButton(*(at == colours.begin() ? c->Color1() : at - colours.begin() == 1 ? c->Color2() : c->Color3()));
    return true;
  }

  // Confirms the region with the main window's Done button where it shows, as a player does.
  bool PressDone() {
    auto shown = [&] {
      auto* w = MainWindow();
      return w && w->Components()->BtnFinish()->node()->activeInHierarchy();
    };
    if (!Until(shown, 120)) {
      problem = "the Done button did not show for region " + std::to_string(Paint() ? Paint()->paintCount() : -1);
      return false;
    }
    frame_();  // drawn once, so the hit test sees it
    const game::OnePaintUnit* region = Paint()->currentPaint();
    PressButton(*MainWindow()->Components()->BtnFinish());
    // A window's queue may hand the release over a frame later.
    if (!Until([&] { return !Paint() || Paint()->allDrawFinish() || Paint()->currentPaint() != region; }, 10)) {
      problem = "pressing Done did not confirm region " + std::to_string(Paint()->paintCount());
      return false;
    }
    return true;
  }

  bool PaintRegion() {
    if (!TapColour(Paint()->currentPaint()->NeedColor)) Publish(game::ChosenColorEvent{Paint()->currentPaint()->NeedColor});
    frame_();
    frame_();
    auto done = [&] { return Paint() == nullptr || Paint()->lineCanFinish(); };
    for (int pass = 0; pass < 6 && !done(); ++pass) {
      Press(Middle());
      frame_();
      for (const host::Vector3& target : pass == 0 ? Sweep() : Remaining()) {
        SteerTo(target, done);
        if (done()) break;
      }
      // The threshold is looked at on frames the pen moves.
      for (int i = 0; i < 8 && !done(); ++i) {
        const host::Vector3 at = Paint()->targetPenPos();
        SteerTo({at.x + (i % 2 == 0 ? 0.12f : -0.12f), at.y, 0.0f}, done, 3);
      }
      Release();
      frame_();
    }
    if (!done()) {
      problem = "region " + std::to_string(Paint() ? Paint()->paintCount() : -1) + " stopped; finish progress " +
                std::to_string(Paint() ? Paint()->finishProgress() : -1.0f);
      return false;
    }
    return PressDone();
  }

  // Rows across the region's mask inside the movement range, each row walked back from the last.
  std::vector<host::Vector3> Sweep(int step = 28) {
    auto* state = Paint();
    const std::size_t region = static_cast<std::size_t>(state->paintCount() - 1);
    auto mask = game::LevelRes(*state).LoadAssetSync<host::Texture>(state->currentImageData()->PaintPaths.at(region));
    auto& canvas = scene_()->GetComponent<game::PainterComponent>()->CanvasTransform();
    auto* range = state->rangeNode() ? state->rangeNode()->GetComponent<host::PolygonCollider2D>() : nullptr;
    std::vector<host::Vector3> points;
    bool flip = false;
    for (int y = step / 2; mask && y < mask->height(); y += step) {
      std::vector<host::Vector3> row;
      for (int x = step / 2; x < mask->width(); x += step) {
        if (mask->GetPixel32(x, y).a <= 10) continue;
        const host::Vector3 w = canvas.TransformPoint({(x - 256.0f) / 100.0f, (y - 256.0f) / 100.0f, 0.0f});
        if (range == nullptr || range->OverlapPoint({w.x, w.y})) row.push_back(w);
      }
      if (flip) std::reverse(row.begin(), row.end());
      if (!row.empty()) flip = !flip;
      points.insert(points.end(), row.begin(), row.end());
    }
    return points;
  }
  // The coverage samples not yet painted inside the pen's movement range, nearest first.
  std::vector<host::Vector3> Remaining() {
    auto* state = Paint();
    auto* progress = scene_()->GetComponent<game::PainterProgressComponent>();
    auto& canvas = scene_()->GetComponent<game::PainterComponent>()->CanvasTransform();
    auto* range = state->rangeNode() ? state->rangeNode()->GetComponent<host::PolygonCollider2D>() : nullptr;
    std::vector<host::Vector3> left;
    const int cell = progress->maxGridSize().x;
    for (int cx = -1; cell > 0 && cx <= 512 / cell + 1; ++cx) {
      for (int cy = -1; cy <= 512 / cell + 1; ++cy) {
        for (host::Vector2Int q : progress->SamplesIn({cx, cy})) {
          const host::Vector3 w = canvas.TransformPoint({(q.x - 256.0f) / 100.0f, (q.y - 256.0f) / 100.0f, 0.0f});
          if (range == nullptr || range->OverlapPoint({w.x, w.y})) left.push_back(w);
        }
      }
    }
    std::vector<host::Vector3> ordered;
    host::Vector3 at = state->targetPenPos();
    while (!left.empty()) {
      auto best = std::min_element(left.begin(), left.end(), [&](const host::Vector3& a, const host::Vector3& b) {
        return Dist2(a, at) < Dist2(b, at);
      });
      at = *best;
      ordered.push_back(at);
      left.erase(best);
    }
    return ordered;
  }
  static float Dist2(const host::Vector3& a, const host::Vector3& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
  }
  void SteerTo(const host::Vector3& target, const std::function<bool()>& stop, int maxFrames = 40) {
    const paint_test::PenSteer steer{[this]() -> std::optional<host::Vector3> {
                                       if (auto* p = Paint()) return p->targetPenPos();
                                       return std::nullopt;
                                     },
                                     [this](host::Vector2 at) { sink_->Move(at); }, frame_,
                                     [] { return paint_test::PointerPixelsPerPenUnit(host::Camera::main()->orthographicSize); }};
    steer.To(pointer_, target, maxFrames, stop);
  }

  FrameFn frame_;
  SceneFn scene_;
  float dt_;
  std::shared_ptr<PointerSink> sink_;
  host::Vector2 pointer_{0, 0};
};

}  // namespace app_test
