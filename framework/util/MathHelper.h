#pragma once

// Percentage-weighted random choice and points on straight, quadratic and cubic Bezier curves.

#include <cstdint>
#include <vector>

#include "framework/kernel/Recyclable.h"
#include "platform/core/Math.h"

namespace fw {

// A closed range of draw values.
struct MinAndMax {
  int min = 0;
  int max = 0;
  MinAndMax() = default;
  MinAndMax(int minValue, int maxValue) : min(minValue), max(maxValue) {}
};

// Stateless. The point lists come from the recyclable-list pool; the caller owns the returned
// owner, and the list goes back to the pool when that owner is disposed or destroyed.
struct MathHelper {
  using PointList = RecyclableList<host::Vector3>::Owner;

  // Draws r in [1, 100] and returns the first index whose range [sum before, sum before + weight]
  // holds it; -1 when none does (weights totalling less than 100, or an empty array).
  static int GetRandomIndex(const std::vector<int>& muls);
  // The same with the draw given; used by GetRandomIndex.
  static int PickPercent(const std::vector<int>& muls, int r);

  static host::Vector3 CalculateLineBezierPoint(float t, const host::Vector3& p0, const host::Vector3& p1);
  // Quadratic (degree two) despite the name.
  static host::Vector3 CalculateCubicBezierPoint(float t, const host::Vector3& p0, const host::Vector3& p1,
                                                 const host::Vector3& p2);
  static host::Vector3 CalculateThreePowerBezierPoint(float t, const host::Vector3& p0, const host::Vector3& p1,
                                                      const host::Vector3& p2, const host::Vector3& p3);

  // segmentNum + 1 points from start to end at equal steps of t; segmentNum <= 0 gives [start].
  static PointList GetLineBezierList(const host::Vector3& startPoint, const host::Vector3& endPoint,
                                     int segmentNum = 10);
  static PointList GetTwoBezierList(const host::Vector3& startPoint, const host::Vector3& controlPoint,
                                    const host::Vector3& endPoint, int segmentNum = 10);
  static PointList GetThreePowerBezierList(const host::Vector3& startPoint, const host::Vector3& controlPoint1,
                                           const host::Vector3& controlPoint2, const host::Vector3& endPoint,
                                           int segmentNum = 10);
};

}  // namespace fw
