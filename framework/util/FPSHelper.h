#pragma once

// A debugging overlay component: frame rate and memory figures.

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace fw {

// What one GUI pass shows. The host has no immediate-mode GUI, so the overlay is produced as data
// that a debug drawer renders.
struct FpsOverlay {
  std::string memoryText;
  host::Rect memoryRect;
  host::Color memoryColor;
  host::Rect gcButtonRect;
  std::string fpsText;
  host::Rect fpsRect;
  host::Color fpsColor;
  int fontSize = 20;
};

// Process memory in bytes, the nearest figures this machine has to a profiler's.
struct MemoryFigures {
  std::int64_t allocated = 0;       // resident set
  std::int64_t reserved = 0;        // virtual size
  std::int64_t unusedReserved = 0;  // virtual minus resident
  std::int64_t heapSize = 0;        // bytes the allocator holds from the system
  std::int64_t heapUsed = 0;        // bytes in use in the allocator
  static MemoryFigures Read();
};

// A host component on a debug node; lives and dies with its node.
class FPSHelper : public host::Cloneable<FPSHelper> {
 public:
  FPSHelper();

  float updateInterval = 0.5f;
  float lastInterval = 0.0f;
  int frames = 0;
  float fps = 0.0f;
  host::Color ColorGreen{0, 1, 0, 1};
  host::Color ColorBlack{1, 1, 0, 1};  // yellow, whatever the name says
  host::Color ColorRed{1, 0, 0, 1};
  host::Rect MemoryPosition;
  host::Rect GCBtnPosition;
  host::Rect FpsPosition{100, 150, 300, 300};
  std::string stringBuilder;
  float MBSize = 1048576.0f;

  void Start() override;
  void Update() override;

  // One GUI pass.
  FpsOverlay OnGUI();
  // The "GC" button: there is no collector, so freed heap memory is handed back to the system.
  void PressGC();

  // "12.50MB"
  std::string GetMemoryMB(std::int64_t curSize) const;
};

}  // namespace fw
