/*
 * Tests the file helper on real files. Each test builds a small tree in a folder of its own under
 * the system's temporary directory, calls the helper on it and then reads the tree back. The
 * fixture makes that folder before the test and removes it afterwards, and its path functions take
 * names relative to it. The cases cover listing, emptying, copying and renaming, with particular
 * attention to what happens to missing folders, to symbolic links and to a target that lies inside
 * its own source.
 */
#include "framework/util/FileHelper.h"

#include "tests/common/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using fw::FileHelper;

class FileHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes that run side by side out of
    // each other's folder.
    root_ = fs::temp_directory_path() /
            ("filehelper_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was killed may have left files under the same name. An
    // absent folder is no error here.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const fs::path& rel, const std::string& text) {
    // An ofstream does not create missing folders; without this line the text would be dropped
    // without any error.
    fs::create_directories((root_ / rel).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // when Write returns.
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  std::string Read(const fs::path& rel) {
    // A file that is missing reads as an empty string, so compare with non-empty text to prove
    // that a file exists.
    std::ifstream in(root_ / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string P(const fs::path& rel) { return (root_ / rel).string(); }

  fs::path root_;
};

TEST_F(FileHelperTest, GetAllFilesListsOwnFilesFirstThenSubtreesInOrder) {
  Write("src/b.txt", "b");
  Write("src/a.txt", "a");
  Write("src/sub2/z.bin", "z");
  Write("src/sub1/deep/y.txt", "y");
  Write("src/sub1/x.txt", "x");
  std::vector<std::string> expected = {P("src/a.txt"), P("src/b.txt"), P("src/sub1/x.txt"),
                                       P("src/sub1/deep/y.txt"), P("src/sub2/z.bin")};
  EXPECT_EQ(FileHelper::GetAllFiles(P("src")), expected);
  // The pattern is applied to file names in subfolders too, while src itself holds no match.
  EXPECT_EQ(FileHelper::GetAllFiles(P("src"), "*.bin"), (std::vector<std::string>{P("src/sub2/z.bin")}));
  EXPECT_TRUE(FileHelper::MatchesPattern("a.txt", "?.t*"));
  // The question mark stands for exactly one character, and "ab" has two before the dot.
  EXPECT_FALSE(FileHelper::MatchesPattern("ab.txt", "?.t*"));
  EXPECT_THROW((void)FileHelper::GetAllFiles(P("missing")), fs::filesystem_error);
}

TEST_F(FileHelperTest, CleanDirectoryEmptiesButKeepsTheFolder) {
  Write("d/f.txt", "1");
  Write("d/sub/g.txt", "2");
  FileHelper::CleanDirectory(P("d"));
  EXPECT_TRUE(fs::is_directory(root_ / "d"));
  EXPECT_TRUE(fs::is_empty(root_ / "d"));
  EXPECT_NO_THROW(FileHelper::CleanDirectory(P("missing")));
}

TEST_F(FileHelperTest, CopyDirectoryCopiesTreeAndOverwrites) {
  Write("src/a.txt", "new");
  Write("src/sub/b.txt", "b");
  // The old text is longer than the new one. Overwriting without cutting the file would leave "new
  // and longer".
  Write("dst/a.txt", "old and longer");
  FileHelper::CopyDirectory(P("src"), P("dst"));
  EXPECT_EQ(Read("dst/a.txt"), "new");
  EXPECT_EQ(Read("dst/sub/b.txt"), "b");
  EXPECT_NO_THROW(FileHelper::CopyDirectory(P("missing"), P("dst2")));
  // A missing source must not leave an empty target folder behind.
  EXPECT_FALSE(fs::exists(root_ / "dst2"));
}

TEST_F(FileHelperTest, CopyDirectoryContainmentIsJudgedOnResolvedPaths) {
  Write("src/a.txt", "a");
  fs::create_directory_symlink(root_ / "src", root_ / "link");
  struct Case {
    std::string target;
    bool refused;
  };
  const Case cases[] = {
      {"src", true},
      {"src/inner", true},
      {"src/../src/inner", true},
      {"link/inner", true},   // a link cannot hide that the target is inside
      {"srcX", false},        // a sibling whose name begins with the source's is fine
      {"other/src", false},
  };
  for (const auto& c : cases) {
    if (c.refused) {
      try {
        FileHelper::CopyDirectory(P("src"), P(c.target));
        // Records the failure and goes on, so the remaining targets are still tried.
        ADD_FAILURE() << c.target << " was not refused";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "父目录不能拷贝到子目录！") << c.target;
      }
    } else {
      EXPECT_NO_THROW(FileHelper::CopyDirectory(P("src"), P(c.target))) << c.target;
      EXPECT_EQ(Read(fs::path(c.target) / "a.txt"), "a") << c.target;
    }
  }
  // Three of the refused targets resolve to this folder, so it shows that the refusal comes before
  // anything is created.
  EXPECT_FALSE(fs::exists(root_ / "src/inner"));
}

TEST_F(FileHelperTest, ReplaceExtensionNameChangesOnlyTheEnding) {
  Write("r/a.txt", "1");
  // Contains ".txt" but does not end with it, so the name must stay.
  Write("r/a.txt.keep", "2");
  Write("r/x.txt.d/b.txt", "3");  // a folder that contains the same text stays where it is
  FileHelper::ReplaceExtensionName(P("r"), ".txt", ".md");
  EXPECT_EQ(Read("r/a.md"), "1");
  EXPECT_EQ(Read("r/a.txt.keep"), "2");
  EXPECT_EQ(Read("r/x.txt.d/b.md"), "3");
  EXPECT_FALSE(fs::exists(root_ / "r/a.txt"));
  EXPECT_THROW(FileHelper::ReplaceExtensionName(P("r"), "", ".md"), std::invalid_argument);
  EXPECT_NO_THROW(FileHelper::ReplaceExtensionName(P("missing"), ".txt", ".md"));
}

TEST_F(FileHelperTest, CopyFileStreaming) {
  std::string big(100000, 'x');
  // Index 7 gives 'h', 14 gives 'o', and the pattern repeats every 182 bytes. A block of any
  // power-of-two size that is lost or misplaced therefore changes the content.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  Write("from.bin", big);
  Write("to.bin", std::string(200000, 'o'));  // longer target is cut to the source
  FileHelper::CopyFileStreaming(P("from.bin"), P("to.bin"));
  EXPECT_EQ(Read("to.bin"), big);
  // Onto itself, also through another spelling or a link: the file stays intact.
  fs::create_symlink(root_ / "from.bin", root_ / "alias.bin");
  for (const char* target : {"from.bin", "./from.bin", "alias.bin"}) {
    FileHelper::CopyFileStreaming(P("from.bin"), P(target));
    // Opening a target for writing normally empties it, which here would destroy the source before
    // it was read.
    EXPECT_EQ(Read("from.bin"), big) << target;
  }
  EXPECT_THROW(FileHelper::CopyFileStreaming(P("missing"), P("x")), std::runtime_error);
}

TEST_F(FileHelperTest, CopyFileStreamingFailsWhenTheDiskFillsAtTheLastFlush) {
  // Whole blocks go straight to the file; the short tail waits in the stream's buffer.
  Write("from.bin", std::string(2 * 32768 + 100, 'z'));
  {
    // The source has 65636 bytes and the limit is 65586: both whole blocks fit, the last 100 bytes
    // do not. The error appears only when the tail is flushed, so a copy that ignores the result
    // of that flush would report success.
    test_support::FileSizeLimit full(2 * 32768 + 50);
    EXPECT_THROW(FileHelper::CopyFileStreaming(P("from.bin"), P("to.bin")), std::runtime_error);
  }
}

TEST_F(FileHelperTest, LinkedFoldersAreCopiedAsLinksNotFollowed) {
  Write("src/a.txt", "a");
  Write("src/sub/b.txt", "b");
  fs::create_directory_symlink("..", root_ / "src/sub/up");  // points back up the tree
  fs::create_symlink("a.txt", root_ / "src/alias.txt");
  FileHelper::CopyDirectory(P("src"), P("dst"));
  EXPECT_EQ(Read("dst/sub/b.txt"), "b");
  ASSERT_TRUE(fs::is_symlink(root_ / "dst/sub/up"));
  // The link keeps its relative text, so in the copy it leads to dst and not back to src.
  EXPECT_EQ(fs::read_symlink(root_ / "dst/sub/up"), "..");
  ASSERT_TRUE(fs::is_symlink(root_ / "dst/alias.txt"));
  EXPECT_EQ(Read("dst/alias.txt"), "a");

  const auto all = FileHelper::GetAllFiles(P("src"), "*");
  EXPECT_EQ(all.size(), 3u);  // a.txt, alias.txt, sub/b.txt: the folder link is not walked
  FileHelper::ReplaceExtensionName(P("src"), ".txt", ".md");
  EXPECT_EQ(Read("src/sub/b.md"), "b");
  FileHelper::CleanDirectory(P("dst"));
  EXPECT_TRUE(fs::exists(root_ / "src/a.md"));  // cleaning removes the link, not what it names
  EXPECT_TRUE(fs::is_empty(root_ / "dst"));
}

}  // namespace
