#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh, uniquely named folder under the system temporary folder, removed with all it holds
// when the object goes, so a test leaves nothing behind however it ends.
class TempDir {
 public:
  explicit TempDir(std::string_view tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

// The running test's own folder: made on first use, removed when the test ends.
const std::filesystem::path& TestDir();

// Where a test saves a screenshot: the folder named by DRAWGAME_SCREENSHOT_DIR when set (kept,
// for looking at), else the test's own folder (removed with it).
std::string ScreenshotPath(std::string_view fileName);

namespace detail {
void EndTestDir();
}

}  // namespace testing_support
