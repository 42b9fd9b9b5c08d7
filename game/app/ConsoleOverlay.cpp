/*
 * Builds the debug console's panel and runs its command line once per frame. Update handles the
 * toggle key, edits line_, passes finished commands to the host console and then has Refresh
 * redraw the text. The output lives in the host console, so this component holds only the line
 * being typed.
 */
#include "game/app/ConsoleOverlay.h"

#include "game/app/OverlayNodes.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace game {

ConsoleOverlay* ConsoleOverlay::Create() {
#ifdef DRAWGAME_DEVELOPMENT
  // Made at start-up and again when a tester unlocks the console: one overlay either way.
  static host::ComponentRef<ConsoleOverlay> made;
  if (ConsoleOverlay* existing = made.Get()) return existing;
  auto root = MakeOverlayCanvas("DebugConsole", 32000);  // over every window
  host::DontDestroyOnLoad(root.get());
  auto panel = MakeStretched(*root, "Panel", {0, 0.55f}, {1, 1});
  panel->AddComponent<host::Image>()->SetColor(host::Color(0.1f, 0.11f, 0.14f, 0.88f));
  auto* text = MakeStretched(*panel, "Text", {0, 0}, {1, 1}, 16)->AddComponent<host::Text>();
  text->SetFontSize(22);
  text->SetColor(host::Color(0.92f, 0.94f, 0.9f, 1));
  text->SetAlignment(host::TextAnchor::LowerLeft);
  // The component sits on the root, not on the panel, so hiding the panel leaves the node that
  // reads the toggle key active.
  auto* overlay = root->AddComponent<ConsoleOverlay>();
  overlay->panel_ = panel;
  overlay->text_ = text;
  panel->SetActive(false);
  made = overlay;
  return overlay;
#else
  return nullptr;
#endif
}

bool ConsoleOverlay::IsOpen() const {
  host::Node* panel = panel_.Get();
  return panel != nullptr && panel->activeSelf();
}

void ConsoleOverlay::Update() {
  host::Node* panel = panel_.Get();
  if (panel == nullptr) return;
  if (host::Input::GetKeyDown(kToggleKey)) {
    panel->SetActive(!panel->activeSelf());
    // Cleared on opening and on closing, so a half-typed command doesn't survive either.
    line_.clear();
  }
  if (!panel->activeSelf()) return;
  auto& console = host::Services::Console();
  line_ += host::Input::inputString();
  if (host::Input::GetKeyDown(host::KeyCode::Backspace) && !line_.empty()) {
    // Drop one whole UTF-8 character.
    std::size_t end = line_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(line_[end]) & 0xC0) == 0x80) --end;
    // For "aé" (bytes 61 C3 A9), end steps back from A9 to C3, and erasing from there leaves "a".
    line_.erase(end);
  }
  if (host::Input::GetKeyDown(host::KeyCode::Return) && !line_.empty()) {
    // Echoed before it runs, so the command's own output appears below it.
    console.Print("> " + line_);
    console.Execute(line_);
    line_.clear();
  }
  Refresh();
}

void ConsoleOverlay::Refresh() {
  host::Text* text = text_.Get();
  if (text == nullptr) return;
  const auto& output = host::Services::Console().Output();
  std::string shown;
  // The comparison keeps the unsigned subtraction from wrapping on short output. With 20 lines,
  // first is 6 and the last 14 are shown.
  const std::size_t first = output.size() > kShownLines ? output.size() - kShownLines : 0;
  for (std::size_t i = first; i < output.size(); ++i) shown += output[i] + "\n";
  text->SetText(shown + "> " + line_ + "_");
}

}  // namespace game
