#pragma once

// One stroke of a line picture: its dotted guide, its full line revealed through a fade mask
// whose alpha cutoff falls as the stroke head travels, and the mapping from travel to a point on
// the stroke's path. SvgSpriteHelper turns the picture's authoring positions into world ones.
// Lifetime: an entity child of the tracing state; it owns its three nodes (under the level root)
// and destroys them with itself.

#include <string>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "game/data/ImageData.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

struct SvgSpriteHelper {
  static inline const host::Vector3 halfSize{256.0f, -256.0f, 0.0f};
  static host::Vector2 GetSvgSpritePos(host::Vector2 boundsSize, host::Vector2 translate);
  static host::Vector2 GetAvgImagePos(host::Vector2 size, host::Vector2 position);
};

class OneLineUnit final : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  static constexpr float moveSpeed = 3.0f;

  void Awake() override {}
  void OnDestroy() override;

  // Loads and places stroke `index` of picture `id` under `root` through the level's resources.
  fw::KTask<> Init(int id, int index, host::NodeRef root);
  // For a unit made from a path alone (tests, tools): the config and the travel table.
  void SetConfig(AvgLineConfig config, host::Vector3 position);
  void InitConfig();
  // Advances the head by deltaTime of holding: true with the point while inside the path, false
  // with a step along the last segment once past its end.
  bool Move(float deltaTime, host::Vector3& pos);
  host::Vector3 GetPos(int& currentIndex, float time) const;
  host::Vector3 GetStartPos() const;
  host::Vector3 GetEndPos() const;
  void Reset();
  void Finish();
  void Hide();

  float MovePercent() const { return movePercent_; }
  host::Vector3 Position() const { return position_; }
  int LineIndex() const { return lineIndex_; }
  bool IsStartDraw() const { return movePercent_ > 0.0f; }
  const AvgLineConfig& lineConfig() const { return lineConfig_; }
  const std::vector<float>& times() const { return times_; }
  host::SpriteMask* fadeMask() const;
  host::SpriteRenderer* line() const;
  host::SpriteRenderer* dotLine() const;

 private:
  void SetCutoff(float cutoff);

  host::NodeRef dotNode_, maskNode_, lineNode_;
  AvgLineConfig lineConfig_;
  std::vector<float> times_;
  int moveIndex_ = 0;
  float movePercent_ = 0.0f;
  host::Vector3 position_{0, 0, 0};
  int lineIndex_ = 0;
};

}  // namespace game
