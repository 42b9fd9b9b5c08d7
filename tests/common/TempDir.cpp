/*
 * Makes uniquely named temporary folders and keeps one for the running test in a function-local
 * static. TestDir fills it on first use and EndTestDir empties it, so the next call makes a new
 * folder.
 */
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view tag) {
  std::string name = "dg-";
  for (char c : tag) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';  // "Cases/0" and the like
  // mkdtemp needs the six trailing X's and overwrites them in place, so pattern holds the real
  // path afterwards.
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder at " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {
std::unique_ptr<TempDir>& Current() {
  static std::unique_ptr<TempDir> current;
  return current;
}
}  // namespace

const fs::path& TestDir() {
  auto& current = Current();
  if (!current) {
    // The info is null outside a running test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    current = std::make_unique<TempDir>(info != nullptr ? info->name() : "suite");
  }
  return current->path();
}

std::string ScreenshotPath(std::string_view fileName) {
  const char* keep = std::getenv("DRAWGAME_SCREENSHOT_DIR");
  if (keep != nullptr && *keep != '\0') {
    fs::create_directories(keep);
    return (fs::path(keep) / fileName).string();
  }
  return (TestDir() / fileName).string();
}

void detail::EndTestDir() { Current().reset(); }

}  // namespace testing_support
