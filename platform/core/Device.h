#pragma once

// Screen and device information, and the host's random source. All are process-wide settings
// that back ends and tests set; Application::Reset restores the defaults.

#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace host {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
 public:
  // Pixels; the default is 720 x 1280.
  static int width();
  static int height();
  static void SetSize(int width, int height);
  // Dots per inch (default 320).
  static float dpi();
  static void SetDpi(float dpi);
  // The area free of notches and bars in pixels; the whole screen unless set.
  static Rect safeArea();
  static void SetSafeArea(const Rect& r);
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
};

class SystemInfo {
 public:
  static std::string deviceModel();
  static void SetDeviceModel(std::string model);
  // Stable per machine: the set value, else made from /etc/machine-id (a fixed text when that
  // cannot be read).
  static std::string deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string id);
  static std::string operatingSystem();
  static int systemMemorySize();  // megabytes
  static void SetSystemMemorySize(int mb);
};

// Memory figures of the process, in bytes, for debug overlays. The managed-heap figures of the
// host have no equal here; they report the allocator's arena and its used part.
class Profiler {
 public:
  static std::int64_t GetTotalAllocatedMemoryLong();
  static std::int64_t GetTotalReservedMemoryLong();
  static std::int64_t GetTotalUnusedReservedMemoryLong();
  static std::int64_t GetMonoHeapSizeLong();
  static std::int64_t GetMonoUsedSizeLong();
};

// The host's random source (xorshift128); seedable for tests.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  // low <= r < high; an empty range gives low.
  static int Range(int low, int high);
  // min <= r <= max.
  static float Range(float min, float max);
  // [0, 1] inclusive.
  static float value();
  static Vector2 insideUnitCircle();
};

}  // namespace host
