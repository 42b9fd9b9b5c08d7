/*
 * Registers developer commands with the host's debug console, in development builds only. Each
 * command checks its argument, looks up the manager it needs at the moment it runs, and then
 * changes a value or starts an action. Bad input and player state that isn't loaded are answered
 * with a console line and change nothing. JumpLevel goes further: it also publishes a
 * level-finished event and restarts the painting state machine.
 */
#include "game/app/GMCommond.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Root.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/data/GameEvents.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/services/Services.h"

namespace game {

namespace {

using host::CommandArg;
using host::CommandArgKind;

host::DebugConsole& Console() { return host::Services::Console(); }

// Callers must test the result: null means the notice has been printed and the command should
// simply stop.
UserManager* PlayerOrNotice() {
  auto* user = UserManager::Instance();
  if (user == nullptr) Console().Print("the player's state is not loaded yet");
  return user;
}

// Throws if the argument is absent or of another kind, so use it only in commands that declare
// CommandArgKind::Int first.
std::int64_t IntArg(const std::vector<CommandArg>& args) { return std::get<std::int64_t>(args.at(0)); }

// A whole-number tuning value within [low, high], or a refusal on the console.
bool InRange(const char* name, std::int64_t v, std::int64_t low, std::int64_t high) {
  // Both ends are allowed. Callers test the 64-bit value here before narrowing it, so the later
  // casts to int can't cut it off.
  if (v >= low && v <= high) return true;
  Console().Print(fmt::format("{0}: {1} is out of range; give {2} to {3}", name, v, low, high));
  return false;
}

void JumpLevel(const std::vector<CommandArg>& args) {
  const std::int64_t n = IntArg(args);
  if (!InRange("JumpLevel", n, 1, GMCommond::kMaxJumpLevel)) return;
  auto* user = PlayerOrNotice();
  if (user == nullptr) return;
  auto* root = fw::Root::Instance();
  auto* scenes = root ? root->Scene()->GetComponent<CurrentScenesComponent>() : nullptr;
  fw::Scene* scene = scenes ? scenes->Scene() : nullptr;
  // Checked before the level is set, so a refused jump leaves the player's level as it was.
  if (scene == nullptr || scene->IsDisposed()) {
    Console().Print("JumpLevel: no scene is running yet");
    return;
  }
  // Entering 5 stores 3 and reports level 3 as finished, while the message names 5. Entering 1,
  // the lowest accepted number, gives -1.
  const int level = static_cast<int>(n) - 2;
  // Set before the event is published, so a listener that reads the player's level sees the same
  // number the event carries.
  user->GameLevel().SetValue(level);
  fw::EventSystem::Instance()->Publish(*scene, LevelFinishEvent{level});
  // Runs after the new level is stored. A scene without a painting state machine skips this step,
  // and the jump still counts as done.
  if (auto* fsm = PaintGameFsm::OfScene(*scene)) fsm->StartNew();
  Console().Print(fmt::format("JumpLevel: on to level {0}", n));
}

}  // namespace

void GMCommond::AddJumpLevel() {
#ifdef DRAWGAME_DEVELOPMENT
  auto& console = Console();
  // The argument kinds listed here must match what the handler extracts with std::get, which
  // throws on a mismatch.
  console.AddCommand({"JumpLevel", "跳关", {CommandArgKind::Int}, JumpLevel});
  console.AddCommand({"DrawSpeed", "画图速度", {CommandArgKind::Float}, [](const std::vector<CommandArg>& args) {
                        const double v = std::get<double>(args.at(0));
                        // NaN fails both comparisons and would pass as valid, so finiteness is
                        // tested first. Zero is refused, while the maximum itself is accepted.
                        if (!std::isfinite(v) || v <= 0.0 || v > SavedBounds::MaxDrawSpeed) {
                          Console().Print(fmt::format("DrawSpeed: {0} is out of range; give more than 0 up to 1000", v));
                          return;
                        }
                        // Looked up on each run, so the command can be registered before the
                        // player's state exists.
                        if (auto* user = PlayerOrNotice()) user->CurrentDrawSpeed().SetValue(static_cast<float>(v));
                      }});
  console.AddCommand({"PenDrawRange", "画笔大小", {CommandArgKind::Int}, [](const std::vector<CommandArg>& args) {
                        if (!InRange("PenDrawRange", IntArg(args), SavedBounds::MinPenDrawRange, SavedBounds::MaxPenDrawRange)) return;
                        // Only whole numbers can be entered, although the stored setting is a
                        // float.
                        if (auto* user = PlayerOrNotice()) user->CurrentPenDrawRange().SetValue(static_cast<float>(IntArg(args)));
                      }});
  console.AddCommand({"Lerp", "移动缓动线性插值系数大小", {CommandArgKind::Int}, [](const std::vector<CommandArg>& args) {
                        if (!InRange("Lerp", IntArg(args), SavedBounds::MinLerpCount, SavedBounds::MaxLerpCount)) return;
                        if (auto* user = PlayerOrNotice()) user->CurrentLerpCount().SetValue(static_cast<int>(IntArg(args)));
                      }});
  // Any text is stored as it is; a group other than "A" or "B" is replaced at the next start.
  console.AddCommand({"A或者B", "A包B包切换", {CommandArgKind::Text}, [](const std::vector<CommandArg>& args) {
                        const auto& text = std::get<std::string>(args.at(0));
                        // Only empty text is refused, so that the group can't be blanked by
                        // accident; the content isn't checked here.
                        if (text.empty()) {
                          Console().Print("A或者B: give the group, \"A\" or \"B\"");
                          return;
                        }
                        if (auto* user = PlayerOrNotice()) user->ABTest().SetValue(text);
                      }});
  console.AddCommand({"ToogleBanner", "切换banner平台", {}, [](const std::vector<CommandArg>&) {
                        auto* ads = GoogleAdsManager::Instance();
                        if (ads == nullptr) return;
                        // Flips between the two values: InGame becomes OutGame, and any other
                        // current value becomes InGame.
                        ads->ToggleBanner(ads->gameMoudle == GameMoudle::InGame ? GameMoudle::OutGame : GameMoudle::InGame);
                      }});
#endif
}

void GMCommond::ShowAdDebug() {}

// Registered separately from the commands in AddJumpLevel, so a caller wanting both sets must call
// both methods.
void GMCommond::GoogleAppraise() {
#ifdef DRAWGAME_DEVELOPMENT
  Console().AddCommand({"谷歌应用内评价", "谷歌应用内评价", {}, [](const std::vector<CommandArg>&) {
                          // Without an ads manager the command does nothing and prints nothing.
                          if (auto* ads = GoogleAdsManager::Instance()) ads->GoogleAppraise();
                        }});
#endif
}

}  // namespace game
