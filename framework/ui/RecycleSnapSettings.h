#pragma once

#include "platform/core/Math.h"

namespace fw {

// The snapping settings the recycling list and grid both keep with their node template; a view
// derives from it, so its settings stay plain fields of the view.
struct RecycleSnapSettings {
  bool mItemSnapEnable = false;
  host::Vector2 mViewPortSnapPivot;
  host::Vector2 mItemSnapPivot;
  float mSmoothDumpRate = 0.3f;
  float mSnapFinishThreshold = 0.1f;
  float mSnapVecThreshold = 145.0f;

  bool ItemSnapEnable() const { return mItemSnapEnable; }
  void SetItemSnapEnable(bool v) { mItemSnapEnable = v; }

 protected:
  // The snap move settings of a view's init parameters.
  template <typename InitParam>
  void TakeSnapMoveParams(const InitParam& p) {
    mSmoothDumpRate = p.mSmoothDumpRate;
    mSnapFinishThreshold = p.mSnapFinishThreshold;
    mSnapVecThreshold = p.mSnapVecThreshold;
  }
};

}  // namespace fw
