/*
 * Declares the main scene's HUD as a model for click actions, a component that finds nodes by
 * path, and a window bound to both. The component's getters and path fields come from one macro
 * list, so a node is added in one place. The window's public Show, Hide and Change methods are its
 * entry points, while its private methods cover clicks, guides and art. Besides its bindings, the
 * window keeps the offered colours, a shake timer, the finish button's tween and its listener
 * tokens. The handler classes at the end receive scene events as tasks.
 */
#pragma once

// The HUD of the main scene: level number, head, level icon and text, the three offered colours,
// the finish button, the home buttons (settings, pens, book, gallery, skip, undo, back from a
// replay), the first-run tutorial's steps and hints, the collection guide and the gallery shake.
// It talks to gameplay only through events and the line level's start.
// Lifetime: opened once by the main scene; every listener it adds to the player's state goes
// through a scoped token or its bindings, so nothing of it is called after it has gone.

#include <cstdint>
#include <vector>

#include "framework/kernel/AEvent.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/FillImageColor.h"
#include "game/data/GameEvents.h"
#include "game/windows/WindowPattern.h"
#include "platform/tween/Tween.h"

namespace game {

// Awakes without arguments and has nothing to prepare, unlike Window_NewPenVM, whose Awake takes a
// reward and a background id.
class Window_MainVM : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override {}
  void OnBackClick();
  void OnFinishBtnClick();
};

class Window_MainComponent {
 public:
  explicit Window_MainComponent(host::Node* root) : go(root) {}
// X-macro list with one entry per node: type, accessor name, and path below the root. It is
// expanded twice, so accessor and field cannot drift apart. X(host::Text, TxtLevel, "TxtLevel")
// yields the accessor TxtLevel() and the field NodePath<host::Text> TxtLevel_{"TxtLevel"}. Every
// entry but the last needs its trailing backslash. The paths are plain strings the compiler cannot
// check, so a spelling such as SceondGuide has to change together with the node it names.
#define GAME_MAIN_NODES(X)                                                 \
  X(host::Text, TxtLevel, "TxtLevel")                                       \
  X(fw::CustomButton, BtnNext, "BtnNext")                                   \
  X(fw::CustomButton, BtnReturn, "BtnReturn")                               \
  X(fw::CustomButton, BtnBack, "BtnBack")                                   \
  X(fw::CustomButton, BtnHandbook, "BtnHandbook")                           \
  X(host::Node, LockCantClick, "BtnHandbook/LockCantClick")                 \
  X(fw::CustomButton, BtnSetting, "BtnSetting")                             \
  X(fw::CustomButton, BtnBrush, "BtnBrush")                                 \
  X(fw::CustomButton, BtnGallery, "BtnGallery")                             \
  X(host::Node, LockCantClickGallery, "BtnGallery/LockCantClickGallery")    \
  X(host::RectTransform, GalleryGuideAni, "BtnGallery/GalleryGuideAni")     \
  X(host::RectTransform, Audioad, "Audioad")                                \
  X(host::Image, PlayerHead, "Heads/PlayerHead")                            \
  X(host::Image, LevelIcon, "Heads/LevelIcon")                              \
  X(host::RichText, PlayerDec, "Heads/PlayerDec")                           \
  X(host::Node, ColorContent, "Colors")                                     \
  X(fw::CustomButton, Color1, "Colors/Color1")                              \
  X(fw::CustomButton, Color2, "Colors/Color2")                              \
  X(fw::CustomButton, Color3, "Colors/Color3")                              \
  X(host::Node, SceondGuide, "SceondGuide")                                 \
  X(host::Node, FirstPaintGuide, "FirstPaintGuide")                         \
  X(fw::CustomButton, BtnFinish, "BtnFinish")                               \
  X(host::Node, FirstPaintGuide2, "BtnFinish/FirstPaintGuide2")             \
  X(host::Node, RaiseFingerAni, "RaiseFingerAni")                           \
  X(host::Node, NewPassLevelRed, "BtnHandbook/NewPassLevelRed")             \
  X(host::Node, CanGetFillColorRed, "BtnHandbook/CanGetFillColorRed")       \
  X(host::Node, CanGetFillColorGalleryRed, "BtnGallery/CanGetFillColorGalleryRed") \
  X(host::Node, AdNextNode, "BtnNext/AdNextNode")                           \
  X(host::Image, HeaderBand, "HeaderBand")
#define GAME_MAIN_GETTER(Type, Name, Path) \
  Type* Name() { return Name##_.Get(go); }
  GAME_MAIN_NODES(GAME_MAIN_GETTER)
#undef GAME_MAIN_GETTER
  // The tutorial hand moves between the colour buttons, so it is kept by reference once found.
  host::Node* SceondGuide2();
  // Root against which every path is resolved. It is a plain pointer that this class does not
  // free.
  host::Node* go;

 private:
// Each field is initialised with its path alone; the root is passed in on each Get call.
#define GAME_MAIN_FIELD(Type, Name, Path) NodePath<Type> Name##_{Path};
  GAME_MAIN_NODES(GAME_MAIN_FIELD)
#undef GAME_MAIN_FIELD
  host::NodeRef sceondGuide2_;
};

// Sits on the Common layer, whereas Window_NewPen asks for Pop. Deriving from
// IRendererUpdateSystem is what gives it RenderUpdate.
class Window_Main : public BoundView<PooledWindow, Window_MainVM, Window_MainComponent>, public fw::IRendererUpdateSystem {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Common; }

  void ShowColors(const FillImageColor& c1, const FillImageColor& c2, const FillImageColor& c3);
  void ShowFinishBtn();
  void ChangeAudioAd();
  void ChangeRaiseFingerAni(bool isShow);
  void ShowPanel();
  void HidePanel();
  void RenderUpdate(float deltaTime) override;

  // Returns a reference to the window's own vector, not a copy. A caller that keeps the colours
  // past a change to them, or past the window's life, has to copy them.
  const std::vector<FillImageColor>& WaitingColors() const { return waitingColors; }
  float ShakeTimer() const { return shakeTimer; }
  // Asks the tween itself instead of keeping a separate flag, so the answer cannot disagree with
  // the animation.
  bool FinishShakeRunning() const { return finishBtnTween.IsActive(); }
  void OnDestroy() override;

 protected:
  void OnCreated() override;
  void OnVmChange() override;
  void OnVisibilityChanged() override;

 private:
  void RefreshHeadAndDesc(int level);
  void RefreshHead(int headId);
  void UnlockFillColor();
  void ChangeGameSkin(int skinId);
  void OnSelectColor(int index);
  void OnGuideStep(int step);
  void CollectionGuide();
  void ShowSettingView();
  void ShowBrushSkinView();
  void ShowBookView();
  void ShowGalleryView();
  void SkipLevel();
  void Undo();
  void ReturnAdLastView();
  void Finish();
  void BackToBook();
  fw::Scene* Scene() const;

  host::Tween finishBtnTween;
  std::vector<FillImageColor> waitingColors;
  float shakeTimer = 0.0f;
  SkinButtons skinButtons_;
  // The two tokens are declared after the tween, the colours and skinButtons_. Members are
  // destroyed in reverse order, so the listeners go before the state declared above them; keep
  // that order when adding fields.
  fw::ScopedUnRegister unlockListener_;
  fw::ScopedUnRegister skinListener_;
  std::uint64_t iconRequest_ = 0;
  std::uint64_t headRequest_ = 0;
  std::uint64_t headerRequest_ = 0;
};

// ----------------------------------------------------------------------------- event handlers
class UIOnLevelCanFinishEvent : public fw::AEvent<LevelCanFinishEvent> {
 public:
  // The scene and the event are taken by value because Run returns a task: a coroutine's frame
  // then owns both across a suspension, where reference parameters could dangle.
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, LevelCanFinishEvent a) override;
};
class UIOnStartChooseColorEvent : public fw::AEvent<StartChooseColorEvent> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, StartChooseColorEvent a) override;
};
// Handles the event type ChangeAudioAd, which shares its name with a method of Window_Main. Inside
// that class the bare name finds the method, so the type has to be written game::ChangeAudioAd
// there. The same holds for ChangeRaiseFingerAni.
class ChangeAudioAdEvent : public fw::AEvent<ChangeAudioAd> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, ChangeAudioAd a) override;
};
class ChangeRaiseFingerAniEvent : public fw::AEvent<ChangeRaiseFingerAni> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, ChangeRaiseFingerAni a) override;
};

}  // namespace game
