#include "game/paint/PaintPlayer.h"

namespace game {

PaintPlayerState& PaintPlayer() {
  static PaintPlayerState state;
  return state;
}

}  // namespace game
