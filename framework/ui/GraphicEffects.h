#pragma once

// Components on template nodes that change how UI graphics are drawn, animated or hit.
// Sections: Gradient · Mirror · RoundRect · FillSlicedImage · Empty4Raycast ·
// ImageSpriteAnimation · UIMark.
//
// Lifetime: host components owned by their nodes; the toolkit runs the mesh ones whenever it
// rebuilds its graphic's mesh, the host runs the sprite animation every rendered frame.

#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace fw {

class Gradient : public host::Cloneable<Gradient, host::BaseMeshEffect> {
 public:
  host::Color32 m_StartColor{255, 255, 255, 255};
  host::Color32 m_EndColor{0, 0, 0, 255};
  float m_Angle = 0.0f;
  void ModifyMesh(host::VertexHelper& vh) override;
  std::string TypeName() const override { return "Gradient"; }
};

enum class MirrorType : std::int32_t { Horizontal = 0, Vertical = 1, Quarter = 2 };

class Mirror : public host::Cloneable<Mirror, host::BaseMeshEffect> {
 public:
  MirrorType mirrorType() const { return m_MirrorType; }
  void SetMirrorType(MirrorType t);
  bool isReversed() const { return m_IsReversed; }
  void SetIsReversed(bool v);
  void ModifyMesh(host::VertexHelper& vh) override;
  // Sizes the node to the sprite doubled on the mirrored axes.
  void SetNativeSize();
  std::string TypeName() const override { return "Mirror"; }

  MirrorType m_MirrorType = MirrorType::Horizontal;
  bool m_IsReversed = false;

 private:
  void DrawSimple(std::vector<host::UIVertex>& list, int count);
  void DrawSliced(std::vector<host::UIVertex>& list, int count);
  void DrawTiled(std::vector<host::UIVertex>& list, int count);
  void SimpleScale(const host::Rect& rect, std::vector<host::UIVertex>& list, int count);
  void SlicedScale(const host::Rect& rect, std::vector<host::UIVertex>& list, int count, host::Vector4 border);
  void MirrorVerts(const host::Rect& rect, std::vector<host::UIVertex>& list, int count, bool horizontal, bool mayReverse);
  static int SliceExcludeVerts(std::vector<host::UIVertex>& list, int count);
};

class RoundRect : public host::Image {
 public:
  float radius() const { return m_Radius; }
  void SetRadius(float r);
  float m_Radius = 4.0f;
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<RoundRect>(*this); }
  std::string TypeName() const override { return "RoundRect"; }

 protected:
  void OnPopulateMesh(host::VertexHelper& vh) override;
};

class FillSlicedImage : public host::Image {
 public:
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<FillSlicedImage>(*this); }
  std::string TypeName() const override { return "FillSlicedImage"; }

 protected:
  void OnPopulateMesh(host::VertexHelper& vh) override;
};

// Draws nothing but still catches pointer rays on its rectangle.
class Empty4Raycast : public host::Cloneable<Empty4Raycast, host::MaskableGraphic> {
 public:
  std::string TypeName() const override { return "Empty4Raycast"; }

 protected:
  void OnPopulateMesh(host::VertexHelper& vh) override { vh.Clear(); }
};

class ImageSpriteAnimation : public host::Cloneable<ImageSpriteAnimation> {
 public:
  float FPS = 5.0f;
  std::vector<host::SpritePtr> SpriteFrames;
  bool Forward = true;
  bool AutoPlay = true;
  bool Loop = true;
  float Interval = 0.0f;

  bool IsPlaying() const { return isPlaying_; }
  int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }
  int CurFrame() const { return mCurFrame; }
  void Play() { isPlaying_ = true, Forward = true; }
  void PlayReverse() { isPlaying_ = true, Forward = false; }
  void Pause() { isPlaying_ = false; }
  void Resume() { isPlaying_ = true; }
  void Stop();
  void Rewind();

  void Awake() override;
  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "ImageSpriteAnimation"; }

 private:
  void SetSprite(int index);
  host::ComponentRef<host::Image> imageSource_;
  int mCurFrame = 0;
  float mDelta = 0.0f;
  bool isPlaying_ = false;
};

// A marker on template nodes; no data, no behaviour.
class UIMark : public host::Cloneable<UIMark> {
 public:
  std::string TypeName() const override { return "UIMark"; }
};

}  // namespace fw
