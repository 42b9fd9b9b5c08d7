// Screen, device and random-source settings.

#include "platform/core/Device.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/core/Runtime.h"

namespace host {

namespace {

struct DeviceSettings {
  int width = 720;
  int height = 1280;
  float dpi = 320.0f;
  bool safeAreaSet = false;
  Rect safeArea;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  std::string deviceModel = "Desktop";
  std::string uniqueId;
  int memoryMb = 4096;
};

// Built on first use, so callers in other static initialisers never see it unconstructed. The
// accessors read and write this one instance without a lock.
DeviceSettings& D() {
  static DeviceSettings d;
  return d;
}

struct RandomState {
  std::uint32_t x = 0, y = 0, z = 0, w = 0;
  void Seed(std::uint32_t seed) {
    // Spread the seed over the four words the way the host does (Mersenne-style multiplier).
    x = seed;
    // The added 1 keeps the state from being all zero, where xorshift would return zeros forever:
    // seed 0 gives x = 0, y = 1, z = 1812433254.
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
  }
  std::uint32_t Next() {
    // The oldest word must be mixed into t before the shift below overwrites it. The new w is both
    // the result and part of the next state.
    std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
};

RandomState& Rng() {
  // Every process starts from the system's entropy, so fresh installs draw differently; tests
  // and fixed-seed runs set a seed of their own (Random::InitState).
  static RandomState r = [] {
    RandomState s;
    s.Seed(std::random_device{}());
    return s;
  }();
  return r;
}

std::string HashHex(const std::string& text) {
  // Two FNV-1a passes with different offsets give 128 bits of identifier.
  auto fnv = [&](std::uint64_t h) {
    for (unsigned char c : text) {
      h ^= c;
      h *= 1099511628211ull;
    }
    return h;
  };
  // Two 64-bit hashes at 16 hex digits each, plus the terminator, make 33. The zero padding keeps
  // the length at 32 characters even when a hash has leading zeros.
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llx%016llx",
                static_cast<unsigned long long>(fnv(14695981039346656037ull)),
                static_cast<unsigned long long>(fnv(0x9e3779b97f4a7c15ull)));
  return buf;
}

}  // namespace

void ResetDeviceSettings() {
  // Assigning a fresh struct also drops a set safe area and the cached identifier, which is then
  // derived again on the next request. The generator gets a fixed seed here, so draws after a
  // reset repeat from run to run, unlike those of a newly started process.
  D() = DeviceSettings{};
  Rng().Seed(0x5eed1234u);
}

int Screen::width() { return D().width; }
int Screen::height() { return D().height; }

void Screen::SetSize(int width, int height) {
  // Both sides are checked before either is stored, so a refused size leaves the old one intact.
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("Screen size must be positive, got " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
  D().width = width;
  D().height = height;
}

float Screen::dpi() { return D().dpi; }
void Screen::SetDpi(float dpi) { D().dpi = dpi; }

Rect Screen::safeArea() {
  // Without an explicit area the result follows the current size: after SetSize(1080, 1920) it is
  // 0, 0, 1080, 1920. An area that was set stays as it is when the size changes.
  if (D().safeAreaSet) return D().safeArea;
  return {0, 0, static_cast<float>(D().width), static_cast<float>(D().height)};
}

void Screen::SetSafeArea(const Rect& r) {
  D().safeArea = r;
  D().safeAreaSet = true;
}

ScreenOrientation Screen::orientation() { return D().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { D().orientation = o; }

std::string SystemInfo::deviceModel() { return D().deviceModel; }
void SystemInfo::SetDeviceModel(std::string model) { D().deviceModel = std::move(model); }

std::string SystemInfo::deviceUniqueIdentifier() {
  // An identifier that was set or derived earlier wins, so the file is read at most once between
  // resets. Setting an empty text brings the derived one back.
  if (!D().uniqueId.empty()) return D().uniqueId;
  std::string seed;
  std::ifstream in("/etc/machine-id");
  if (!(in && std::getline(in, seed)) || seed.empty()) seed = "drawgame-device";
  D().uniqueId = HashHex("drawgame:" + seed);
  return D().uniqueId;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { D().uniqueId = std::move(id); }

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

int SystemInfo::systemMemorySize() { return D().memoryMb; }
void SystemInfo::SetSystemMemorySize(int mb) { D().memoryMb = mb; }

namespace {

std::int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream in("/proc/self/statm");
  // The first two fields of statm are total and resident size, counted in pages, hence the
  // multiplication: 1000 resident pages of 4096 bytes give 4096000. An unreadable file gives 0.
  if (!(in >> pages >> resident)) return 0;
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

}  // namespace

// Allocator figures read zero under a sanitizer's allocator; the resident size stands in then.
std::int64_t Profiler::GetTotalAllocatedMemoryLong() {
  struct mallinfo2 m = mallinfo2();
  // uordblks counts the bytes in use inside the arenas and hblkhd those in separately mapped
  // blocks, so large allocations are included.
  auto v = static_cast<std::int64_t>(m.uordblks + m.hblkhd);
  return v > 0 ? v : ResidentBytes();
}

std::int64_t Profiler::GetTotalReservedMemoryLong() { return ResidentBytes(); }

std::int64_t Profiler::GetTotalUnusedReservedMemoryLong() {
  std::int64_t unused = GetTotalReservedMemoryLong() - GetTotalAllocatedMemoryLong();
  // The two figures come from different sources, the kernel and the allocator. Allocated pages
  // that were never touched are not resident, so the difference can be negative and is held at 0.
  return unused > 0 ? unused : 0;
}

std::int64_t Profiler::GetMonoHeapSizeLong() {
  struct mallinfo2 m = mallinfo2();
  // arena includes the free chunks the allocator still holds, which makes this the heap's size and
  // not its used part.
  auto v = static_cast<std::int64_t>(m.arena + m.hblkhd);
  return v > 0 ? v : ResidentBytes();
}

std::int64_t Profiler::GetMonoUsedSizeLong() {
  struct mallinfo2 m = mallinfo2();
  auto v = static_cast<std::int64_t>(m.uordblks + m.hblkhd);
  return v > 0 ? v : ResidentBytes();
}

void Random::InitState(std::uint32_t seed) { Rng().Seed(seed); }

int Random::Range(int low, int high) {
  if (high <= low) return low;
  // The span is taken in 64 bits because high - low can exceed an int. For low = -3 and high = 4
  // the span is 7, and a draw of 12 leaves 5, giving 2.
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  return static_cast<int>(low + static_cast<std::int64_t>(Rng().Next() % span));
}

// Keeps 23 bits, which a float holds exactly. Dividing by the largest such number, 8388607, makes
// 1.0 itself reachable.
float Random::value() { return static_cast<float>(Rng().Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
  // Draws points in the square around the circle and drops those outside, which keeps the spread
  // even over the area. About 79 percent of tries succeed, so the number of draws used per call
  // varies, which matters to sequences replayed from a seed.
  for (;;) {
    Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace host
