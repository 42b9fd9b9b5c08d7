#pragma once

// The game windows whose screens are built later, registered now with their templates, flags and
// layers so that the registration table is complete and openers can name them. Each keeps the
// pattern's shape (view, view model) and grows its nodes and bindings when its screen is built.

#include <string>

#include "framework/ui/GridItems.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/windows/CollectionWindows.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_BrushSkin.h"
#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_NewPen.h"
#include "game/windows/Window_Settlement.h"

namespace game {

template <fw::UILevel Level>
class LaterWindow : public fw::Window {
 public:
  fw::UILevel GetUILevel() const override { return Level; }

 protected:
  void OnVmChange() override {}
};

class LaterViewModel : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override {}
};

// A grid cell: a framework view made from its grid's item template.
class LaterCell : public fw::RecycleGridViewItem {
 protected:
  void OnVmChange() override {}
};

#define GAME_LATER_WINDOW(Name, Level)                       \
  class Name : public LaterWindow<fw::UILevel::Level> {};    \
  class Name##VM : public LaterViewModel {};
#define GAME_LATER_CELL(Name)             \
  class Name : public LaterCell {};       \
  class Name##VM : public LaterViewModel {};

#undef GAME_LATER_WINDOW
#undef GAME_LATER_CELL

}  // namespace game
