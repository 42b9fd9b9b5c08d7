/*
 * Registers the window and cell classes with their templates and flags, then the event handlers,
 * and finally sets up the hooks that let other code open or close windows it does not name.
 * AddGameWindowTypes is the entry point and calls the install functions itself. The hooks are
 * static, so they belong to no window or scene, and each one looks up its UI component or root
 * scene when it is called.
 */
#include "game/windows/WindowsModule.h"

#include "framework/kernel/Root.h"
#include "framework/ui/UIAttribute.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/CollectionWindows.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/Window_BrushSkin.h"
#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_NewPen.h"
#include "game/windows/Window_Settlement.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Login.h"
#include "game/windows/Window_Main.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"

namespace game {

namespace {

// Builds the template path from the bare name: "Window_Tips" becomes
// "Assets/Res/UI/Window_Tips.prefab". The name therefore has to match the template's file name
// exactly, and a new window needs a line of its own below.
template <typename T>
void Win(fw::TypeList& list, const char* name, bool single, bool maskBottom, bool pool) {
  list.Add<T>(fw::UIAttribute(std::string("Assets/Res/UI/") + name + ".prefab", single, maskBottom, pool));
}

}  // namespace

void AddGameWindowTypes(fw::TypeList& list) {
  // Template name, single, mask-bottom, pooled; the layer is each class's own.
  Win<Window_Login>(list, "Window_Login", true, true, true);
  Win<Window_Main>(list, "Window_Main", true, true, true);
  Win<Window_Guide>(list, "Window_Guide", true, false, true);
  Win<Window_Settlement>(list, "Window_Settlement", true, true, true);
  Win<Window_NewPen>(list, "Window_NewPen", true, true, true);
  Win<Window_Evaluate>(list, "Window_Evaluate", true, false, true);
  Win<Window_BrushSkin>(list, "Window_BrushSkin", true, false, true);
  Win<Window_BrushSkinItem>(list, "Window_BrushSkinItem", true, true, true);
  Win<Window_ArtboardSkinItem>(list, "Window_ArtboardSkinItem", true, true, true);
  // The book and its cells are the two entries registered as not pooled.
  Win<Window_Book>(list, "Window_Book", true, true, false);
  Win<Window_BookItem>(list, "Window_BookItem", true, true, false);
  // This cell and Window_Tips are the two entries not marked single.
  Win<Window_BookItemShow>(list, "Window_BookItemShow", false, false, true);
  Win<Window_FillColor>(list, "Window_FillColor", true, true, true);
  Win<Item_FillColor>(list, "Item_FillColor", true, true, true);
  Win<Window_FillColorGame>(list, "Window_FillColorGame", true, true, true);
  Win<Window_FillColorReplay>(list, "Window_FillColorReplay", true, true, true);
  Win<Window_FillColorSettlement>(list, "Window_FillColorSettlement", true, true, true);
  Win<Window_FillColorPushPass>(list, "Window_FillColorPushPass", true, false, true);
  Win<Window_FillColorRoyal>(list, "Window_FillColorRoyal", true, true, true);
  Win<Window_FillColorRoyalItem>(list, "Window_FillColorRoyalItem", true, true, true);
  Win<Window_Collection>(list, "Window_Collection", true, true, true);
  Win<Window_CollectionItem>(list, "Window_CollectionItem", true, true, true);
  Win<Window_CollectionOpen>(list, "Window_CollectionOpen", true, false, true);
  Win<Window_Setting>(list, "Window_Setting", true, false, true);
  Win<Window_Tips>(list, "Window_Tips", false, false, true);
  Win<Window_NoHasNetwork>(list, "Window_NoHasNetwork", true, false, true);

  // A handler added here must have its window registered above if it opens one, as
  // UIOnLevelFinishEvent does with Window_Settlement.
  AddMainSceneHandler<UIOnLevelCanFinishEvent>(list);
  AddMainSceneHandler<UIOnStartChooseColorEvent>(list);
  AddMainSceneHandler<ChangeAudioAdEvent>(list);
  AddMainSceneHandler<ChangeRaiseFingerAniEvent>(list);
  AddMainSceneHandler<UIGuideShowHideEvent>(list);
  AddMainSceneHandler<UIOnLevelFinishEvent>(list);
  AddMainSceneHandler<HideWindow_FillColorVMEvent>(list);
  AddMainSceneHandler<HideFillColorSkipPassEvent>(list);
  AddMainSceneHandler<HideWindow_CollectionVMEvent>(list);

  RegisterGameWindowKinds();
  InstallGuideHooks();
  InstallNoNetworkNotice();
  InstallFillColorWindowHooks();
}

// The line level hides, shows and ends the tutorial's guide window, which it cannot name.
void InstallGuideHooks() {
  // A scene without a UI component counts as having no guide open, so callers need not check for
  // one first.
  LineLevelWindows::IsGuideOpen = [](fw::Scene& scene) {
    fw::UIComponent* ui = UIOf(&scene);
    return ui != nullptr && ui->Get<Window_Guide>() != nullptr;
  };
  LineLevelWindows::CloseGuide = [](fw::Scene& scene) {
    if (fw::UIComponent* ui = UIOf(&scene)) ui->Close<Window_Guide>();
  };
}

void InstallNoNetworkNotice() {
  // The text from the ads manager goes on unchanged to the view model's Awake and becomes the
  // notice. Without a root scene no window opens and the text is dropped.
  GoogleAdsManager::SetNoNetworkHandler([](const std::string& text) {
    if (fw::Scene* root = fw::SceneHelper::RootScene()) OpenWindowWith<Window_NoHasNetwork, Window_NoHasNetworkVM>(*root, text);
  });
}

void RegisterGameWindowKinds() { GuideFocusAnimation::RegisterKinds(); }

}  // namespace game
