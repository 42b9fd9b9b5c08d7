#pragma once

// One region of a line picture while it is painted: the region's sprite mask, the colour it
// requires and the one chosen, and, once closed, the fill that shows it in the chosen colour.
// Lifetime: an entity child of the painting state; it owns its mask node (and the fill under it)
// and destroys it with itself. A fill whose load finishes after a Reset or a newer close is
// dropped.

#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "game/data/FillImageColor.h"
#include "game/data/ImageData.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

class OnePaintUnit final : public fw::Entity, public fw::IAwakeSystem<int, int, host::NodeRef>, public fw::IDestroySystem {
 public:
  void Awake(int id, int index, host::NodeRef root) override;
  void OnDestroy() override;

  host::Vector3 GetStartPos() const;
  void Reset();
  void Finish(const FillImageColor& color);

  bool IsNewCreate = true;
  FillImageColor NeedColor;
  FillImageColor ChoseColor;

  int curIndex() const { return curIndex_; }
  host::SpriteMask* paintSp() const;
  host::Node* maskNode() const { return maskNode_.Get(); }
  // The fill node, or nullptr.
  host::Node* finishNode() const { return fillNode_.Get(); }
  // No mask or fill load is pending.
  bool Settled() const { return !maskLoading_ && !fillLoading_; }

 private:
  fw::KTask<> LoadMask(std::string path);
  fw::KTask<> LoadFill(FillImageColor color, int load);

  const ImageData* Picture() const;

  int pictureId_ = 0;
  int curIndex_ = 0;
  host::NodeRef maskNode_, fillNode_;
  int fillLoad_ = 0;
  bool maskLoading_ = false;
  bool fillLoading_ = false;
};

}  // namespace game
