// A scroll view of 200 rows (image + text) in a vertical layout, dragged for 120 frames, against
// the same 120 frames with the list still. Each frame runs the frame loop (pointer routing with
// its raycast, layout and batches) and builds the draw list; the counters give the cost per
// frame and its share of a 60 Hz frame.

#include <chrono>

#include <benchmark/benchmark.h>

#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace host;  // NOLINT: a benchmark's own translation unit

constexpr int kRows = 200;
constexpr int kFrames = 120;
constexpr float kFrameMs = 1000.0f / 60.0f;

// Builds canvas, scroll view, viewport, content and rows as nested nodes, then wires the scroll
// view once its parts exist. The returned pointer does not own the node.
Node* Build() {
  Application::Reset();
  Time::UseSimulatedClock();
  Screen::SetSize(720, 1280);
  UISystem::Install();
  auto canvas = Node::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  auto sv = Node::Create("Scroll View", canvas.get(), true);
  sv->rectTransform()->SetSizeDelta({600, 1000});
  sv->AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.9f, 1});
  auto viewport = Node::Create("Viewport", sv.get(), true);
  // Anchors at opposite corners with a zero size delta make the viewport fill the scroll view, 600
  // by 1000.
  viewport->rectTransform()->SetAnchorMin({0, 0});
  viewport->rectTransform()->SetAnchorMax({1, 1});
  viewport->rectTransform()->SetSizeDelta({0, 0});
  viewport->AddComponent<RectMask2D>();
  auto content = Node::Create("Content", viewport.get(), true);
  auto* crt = content->rectTransform();
  // Anchors and pivot on the top edge keep the top of the list in place, so the height added by
  // the size fitter extends downwards.
  crt->SetAnchorMin({0, 1});
  crt->SetAnchorMax({1, 1});
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 0});
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 4;
  layout->childForceExpandHeight = false;
  // The fitter takes the height from the layout: 200 rows of 60 and 199 gaps of 4 come to 12,796,
  // far more than the viewport shows.
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < kRows; ++i) {
    auto row = Node::Create("Row", content.get(), true);
    row->AddComponent<Image>()->SetColor(i % 2 == 0 ? Color(1, 1, 1, 1) : Color(0.85f, 0.9f, 1, 1));
    row->AddComponent<LayoutElement>()->preferredHeight_ = 60;
    auto label = Node::Create("Label", row.get(), true);
    label->rectTransform()->SetAnchorMin({0, 0});
    label->rectTransform()->SetAnchorMax({1, 1});
    label->rectTransform()->SetSizeDelta({-20, 0});
    auto* t = label->AddComponent<Text>();
    t->SetFontSize(24);
    t->SetAlignment(TextAnchor::MiddleLeft);
    t->SetText("Picture number " + std::to_string(i + 1));
    // Labels are left out of the raycast, so the pointer hits the row's image behind them.
    t->raycastTarget = false;
  }
  auto* scroll = sv->AddComponent<ScrollRect>();
  scroll->content = ComponentRef<RectTransform>(crt);
  scroll->viewport = ComponentRef<RectTransform>(viewport->rectTransform());
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;  // keeps moving for all 120 frames
  // Three frames let the first layout settle before timing starts.
  Application::RunFrames(3, 1.0f / 60.0f);
  return sv.get();
}

void Run(benchmark::State& state, bool drag) {
  Build();
  DrawContext ctx;
  ctx.targetWidth = Screen::width();
  ctx.targetHeight = Screen::height();
  // Flips the vertical axis for a target whose y grows downwards: with a height of 1280, y = 300
  // becomes -300 + 1280 = 980.
  ctx.worldToTarget(1, 1) = -1.0f;
  ctx.worldToTarget(1, 3) = static_cast<float>(Screen::height());
  DrawList list;
  double totalMs = 0.0;
  std::int64_t frames = 0;
  std::size_t items = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // Reset in each iteration, so every drag starts from the same point. The move is fed before
    // the press, which puts the pointer there first.
    Vector2 p(360, 300);
    if (drag) {
      Input::FeedPointerMove(p);
      Input::FeedPointerButton(0, true, p);
    }
    for (int f = 0; f < kFrames; ++f) {
      if (drag) {
        // Goes up 6 units a frame for 60 frames, from 300 to 660, and then back down to 300, so
        // the pointer is released where it was pressed.
        p.y += (f < kFrames / 2) ? 6.0f : -6.0f;
        Input::FeedPointerMove(p);
        // The release is fed before the last frame runs, so that frame handles it and the next
        // iteration can press again.
        if (f == kFrames - 1) Input::FeedPointerButton(0, false, p);
      }
      Application::RunFrame(1.0f / 60.0f);
      // The list is reused between frames and must be emptied, or the items would add up. The
      // count kept is that of the latest frame.
      list.Clear();
      UISystem::Get().BuildDrawList(ctx, list);
      items = list.items().size();
    }
    benchmark::DoNotOptimize(list);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frames += kFrames;
  }
  double perFrame = totalMs / static_cast<double>(frames);
  state.counters["ms_per_frame"] = perFrame;
  // For example, 1.5 ms per frame against 16.67 ms is 9 percent.
  state.counters["share_of_60Hz_frame_pct"] = perFrame / kFrameMs * 100.0;
  state.counters["draw_items"] = static_cast<double>(items);
  UISystem::Uninstall();
  Application::Reset();
}

void BM_ScrollDragged(benchmark::State& state) { Run(state, true); }
void BM_ScrollStill(benchmark::State& state) { Run(state, false); }

// The fixed five iterations give both benchmarks the same 600 frames, so their figures compare
// directly.
BENCHMARK(BM_ScrollDragged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollStill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
