#include "framework/util/FPSHelper.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Device.h"

namespace fw {

MemoryFigures MemoryFigures::Read() {
  MemoryFigures m;
  long pageSize = ::sysconf(_SC_PAGESIZE);
  std::ifstream statm("/proc/self/statm");
  std::int64_t sizePages = 0, residentPages = 0;
  if (statm >> sizePages >> residentPages) {
    m.reserved = sizePages * pageSize;
    m.allocated = residentPages * pageSize;
    m.unusedReserved = m.reserved - m.allocated;
  }
  struct mallinfo2 info = ::mallinfo2();
  m.heapSize = static_cast<std::int64_t>(info.arena + info.hblkhd);
  m.heapUsed = static_cast<std::int64_t>(info.uordblks + info.hblkhd);
  return m;
}

FPSHelper::FPSHelper()
    : lastInterval(host::Time::realtimeSinceStartup()),
      MemoryPosition(static_cast<float>(host::Screen::width() - 330), 0, 330, 300),
      GCBtnPosition(static_cast<float>(host::Screen::width() / 2 - 30), 0, 100, 50) {}

void FPSHelper::Start() {
  lastInterval = host::Time::realtimeSinceStartup();
  frames = 0;
  stringBuilder.clear();
}

void FPSHelper::Update() {
  ++frames;
  float now = host::Time::realtimeSinceStartup();
  if (now > lastInterval + updateInterval) {
    fps = static_cast<float>(frames) / (now - lastInterval);
    frames = 0;
    lastInterval = now;
  }
}

std::string FPSHelper::GetMemoryMB(std::int64_t curSize) const {
  return fmt::format("{:.2f}MB", static_cast<float>(curSize) / MBSize);
}

FpsOverlay FPSHelper::OnGUI() {
  MemoryFigures m = MemoryFigures::Read();
  stringBuilder.clear();
  stringBuilder += fmt::format("MemoryAllocated:{0}\r\n", GetMemoryMB(m.allocated));
  stringBuilder += fmt::format("MemoryReserved:{0}\r\n", GetMemoryMB(m.reserved));
  stringBuilder += fmt::format("MemoryUnusedReserved:{0}\r\n", GetMemoryMB(m.unusedReserved));
  stringBuilder += fmt::format("MonoHeapSize:{0}\r\n", GetMemoryMB(m.heapSize));
  stringBuilder += fmt::format("MonoUsedSize:{0}", GetMemoryMB(m.heapUsed));
  FpsOverlay overlay;
  overlay.memoryText = stringBuilder;
  overlay.memoryRect = MemoryPosition;
  overlay.memoryColor = ColorGreen;
  overlay.gcButtonRect = GCBtnPosition;
  overlay.fpsColor = fps > 50 ? ColorGreen : (fps > 25 ? ColorBlack : ColorRed);
  overlay.fpsText = fmt::format("FPS:{:.2f}", fps);
  overlay.fpsRect = FpsPosition;
  return overlay;
}

void FPSHelper::PressGC() {
  ::malloc_trim(0);
}

}  // namespace fw
