#include "framework/util/MathHelper.h"

#include "framework/util/IEnumerableExtension.h"
#include "platform/core/Device.h"

namespace fw {
namespace {

using host::Vector3;

// Per component in single precision, terms summed in the order written.
Vector3 Scale(float k, const Vector3& v) { return Vector3(k * v.x, k * v.y, k * v.z); }
Vector3 Add(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }

template <typename PointAt>
MathHelper::PointList Sample(const Vector3& start, int segmentNum, PointAt pointAt) {
  auto list = RecyclableList<Vector3>::Create();
  list->push_back(start);
  for (int i = 1; i <= segmentNum; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(segmentNum);
    list->push_back(pointAt(t));
  }
  return list;
}

}  // namespace

int MathHelper::PickPercent(const std::vector<int>& muls, int r) { return detail::PickWeighted(muls, r); }

int MathHelper::GetRandomIndex(const std::vector<int>& muls) {
  int r = host::Random::Range(1, 101);  // drawn also for an empty array
  return PickPercent(muls, r);
}

Vector3 MathHelper::CalculateLineBezierPoint(float t, const Vector3& p0, const Vector3& p1) {
  float u = 1.0f - t;
  return Add(Scale(u, p0), Scale(t, p1));
}

Vector3 MathHelper::CalculateCubicBezierPoint(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
  float u = 1.0f - t;
  float uu = u * u;
  float tt = t * t;
  return Add(Add(Scale(uu, p0), Scale(2.0f * u * t, p1)), Scale(tt, p2));
}

Vector3 MathHelper::CalculateThreePowerBezierPoint(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                                   const Vector3& p3) {
  float u = 1.0f - t;
  float uu = u * u;
  float uuu = uu * u;
  float tt = t * t;
  float ttt = tt * t;
  return Add(Add(Add(Scale(uuu, p0), Scale(3.0f * uu * t, p1)), Scale(3.0f * u * tt, p2)), Scale(ttt, p3));
}

MathHelper::PointList MathHelper::GetLineBezierList(const Vector3& startPoint, const Vector3& endPoint,
                                                    int segmentNum) {
  return Sample(startPoint, segmentNum, [&](float t) { return CalculateLineBezierPoint(t, startPoint, endPoint); });
}

MathHelper::PointList MathHelper::GetTwoBezierList(const Vector3& startPoint, const Vector3& controlPoint,
                                                   const Vector3& endPoint, int segmentNum) {
  return Sample(startPoint, segmentNum,
                [&](float t) { return CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint); });
}

MathHelper::PointList MathHelper::GetThreePowerBezierList(const Vector3& startPoint, const Vector3& controlPoint1,
                                                          const Vector3& controlPoint2, const Vector3& endPoint,
                                                          int segmentNum) {
  return Sample(startPoint, segmentNum, [&](float t) {
    return CalculateThreePowerBezierPoint(t, startPoint, controlPoint1, controlPoint2, endPoint);
  });
}

}  // namespace fw
