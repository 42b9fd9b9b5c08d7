#pragma once

// Recursive file and directory work on file-system paths.

#include <string>
#include <vector>

namespace fw {

// Stateless; failures of the file system pass on as std::filesystem::filesystem_error.
struct FileHelper {
  // The directory's own files first, then each subdirectory's files, depth first; entries in
  // name order so the result is the same on every machine. `searchPattern` is a wildcard on file
  // names ('*' any run, '?' one character); "*" takes every file.
  static std::vector<std::string> GetAllFiles(const std::string& dir, const std::string& searchPattern = "*");

  // Deletes everything inside `dir` (subdirectories first, then files); `dir` stays. A missing
  // directory is left alone.
  static void CleanDirectory(const std::string& dir);

  // Copies the tree under srcDir into tgtDir, overwriting files of the same name. A target that
  // is the source or lies inside it (on resolved paths, so links and ".." cannot hide it) raises
  // "父目录不能拷贝到子目录！"; a sibling whose name merely begins with the source's is fine.
  static void CopyDirectory(const std::string& srcDir, const std::string& tgtDir);

  // Renames each file under srcDir whose name ends with extensionName so that it ends with
  // newExtensionName instead. An empty extensionName is refused with std::invalid_argument.
  static void ReplaceExtensionName(const std::string& srcDir, const std::string& extensionName,
                                   const std::string& newExtensionName);

  // Copies one file in blocks of 32768 bytes; `to` is created or emptied first. Copying a file
  // onto itself (same resolved file) leaves it intact.
  static void CopyFileStreaming(const std::string& from, const std::string& to);

  // True when `path` is `root` or lies below it, comparing resolved paths component by component.
  static bool IsSameOrInside(const std::string& path, const std::string& root);

  // Wildcard match of a file name against '*' and '?'.
  static bool MatchesPattern(const std::string& name, const std::string& pattern);
};

}  // namespace fw
