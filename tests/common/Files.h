#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/TempDir.h"

namespace testing_support {

// An empty folder `name` inside the running test's own folder.
inline std::filesystem::path FreshDir(const std::string& name) {
  std::filesystem::path p = TestDir() / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

// Writes `bytes` as the whole file, making its folders.
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testing_support
