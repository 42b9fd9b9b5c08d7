#pragma once

// Components that templates and the scene's camera carry: a scroll view that turns a pull past
// either end into a page request, the camera fit to a design size with the visible rectangle's
// anchor points, and a node kept at one of those points.
// Sections: RefreshScrollRect · ViewportHandler · CameraAnchor.
//
// Lifetime: host components owned by their nodes; ViewportHandler::Instance is the last one that
// woke and answers nullptr once it is gone.

#include <functional>

#include "platform/core/Coroutine.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScrollRect.h"

namespace fw {

class RefreshScrollRect : public host::ScrollRect {
 public:
  float f = -300.0f;
  std::function<void()> PageUp, PageDown;

  void Awake() override;
  void OnBeginDrag(host::PointerEventData& e) override;
  void OnEndDrag(host::PointerEventData& e) override;
  // The content's height: the first content-size fitter's rectangle on this node or below.
  float ContentHeight() const;
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<RefreshScrollRect>(*this); }
  std::string TypeName() const override { return "RefreshScrollRect"; }

 private:
  void OnScrolled(host::Vector2 v);
  bool isRef_ = false, isDrag_ = false, isUp_ = false;
};

enum class Constraint : std::int32_t { Landscape = 0, Portrait = 1 };

struct Resolution {
  Resolution(int height = 1920, int width = 1080) : Height(height), Width(width) {}
  int Height;
  int Width;
};

class ViewportHandler : public host::Cloneable<ViewportHandler> {
 public:
  float UnitsSize = 16.0f;
  Resolution OriginResolution;
  fw::Constraint constraint = Constraint::Portrait;
  float Depth = 0.0f;

  static ViewportHandler* Instance();
  ~ViewportHandler() override;

  float Width() const { return width_; }
  float Height() const { return height_; }
  host::Vector3 BottomLeft() const { return bottomLeft_; }
  host::Vector3 TopRight() const { return topRight_; }
  host::Vector3 MidCenter() const { return midCenter_; }
  host::Vector3 BottomCenter() const { return {midCenter_.x, bottomLeft_.y, bottomLeft_.z}; }
  host::Vector3 BottomRight() const { return {topRight_.x, bottomLeft_.y, bottomLeft_.z}; }
  host::Vector3 MiddleLeft() const { return {bottomLeft_.x, midCenter_.y, bottomLeft_.z}; }
  host::Vector3 MiddleRight() const { return {topRight_.x, midCenter_.y, bottomLeft_.z}; }
  host::Vector3 TopLeft() const { return {bottomLeft_.x, topRight_.y, bottomLeft_.z}; }
  host::Vector3 TopCenter() const { return {midCenter_.x, topRight_.y, bottomLeft_.z}; }

  void Awake() override;
  std::string TypeName() const override { return "ViewportHandler"; }

 private:
  void ComputeResolution();
  float width_ = 0, height_ = 0;
  host::Vector3 bottomLeft_, topRight_, midCenter_;
};

enum class AnchorType : std::int32_t {
  BottomLeft = 0, BottomCenter = 1, BottomRight = 2, MiddleLeft = 3, MiddleCenter = 4,
  MiddleRight = 5, TopLeft = 6, TopCenter = 7, TopRight = 8
};

class CameraAnchor : public host::Cloneable<CameraAnchor> {
 public:
  AnchorType anchorType = AnchorType::BottomLeft;
  host::Vector3 anchorOffset;

  void Start() override;
  void UpdateAnchor();
  std::string TypeName() const override { return "CameraAnchor"; }

 private:
  host::Routine WaitForHandler();
  void SetAnchor(host::Vector3 anchor);
};

}  // namespace fw
