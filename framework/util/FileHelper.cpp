#include "framework/util/FileHelper.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fw {
namespace fs = std::filesystem;
namespace {

// Entries of one directory level, files and directories apart, each in name order. A symbolic
// link counts as a file wherever it points: following linked folders lets a link back up the
// tree recurse without end.
void ListLevel(const fs::path& dir, std::vector<fs::path>& files, std::vector<fs::path>& dirs) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_directory() && !entry.is_symlink()) {
      dirs.push_back(entry.path());
    } else {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
}

void CollectFiles(const fs::path& dir, const std::string& pattern, std::vector<std::string>& out) {
  std::vector<fs::path> files, dirs;
  ListLevel(dir, files, dirs);
  for (const auto& f : files) {
    std::error_code ec;
    if (fs::is_directory(f, ec)) {
      continue;  // a link to a folder is neither a file nor walked into
    }
    if (FileHelper::MatchesPattern(f.filename().string(), pattern)) {
      out.push_back(f.string());
    }
  }
  for (const auto& d : dirs) {
    CollectFiles(d, pattern, out);
  }
}

void CopyTree(const fs::path& src, const fs::path& tgt) {
  if (!fs::exists(src)) {
    return;
  }
  fs::create_directories(tgt);
  std::vector<fs::path> files, dirs;
  ListLevel(src, files, dirs);
  for (const auto& f : files) {
    if (fs::is_symlink(f)) {
      const fs::path link = tgt / f.filename();
      std::error_code ec;
      fs::remove(link, ec);
      fs::copy_symlink(f, link);
    } else {
      FileHelper::CopyFileStreaming(f.string(), (tgt / f.filename()).string());
    }
  }
  for (const auto& d : dirs) {
    CopyTree(d, tgt / d.filename());
  }
}

void RenameUnder(const fs::path& dir, const std::string& ext, const std::string& newExt) {
  std::vector<fs::path> files, dirs;
  ListLevel(dir, files, dirs);
  for (const auto& f : files) {
    std::string name = f.filename().string();
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
      // Only the name's ending changes, so a folder whose name holds the same text stays put.
      fs::rename(f, f.parent_path() / (name.substr(0, name.size() - ext.size()) + newExt));
    }
  }
  for (const auto& d : dirs) {
    RenameUnder(d, ext, newExt);
  }
}

}  // namespace

bool FileHelper::MatchesPattern(const std::string& name, const std::string& pattern) {
  // Iterative wildcard match with one back-tracking point for the last '*'.
  std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

std::vector<std::string> FileHelper::GetAllFiles(const std::string& dir, const std::string& searchPattern) {
  std::vector<std::string> out;
  CollectFiles(dir, searchPattern, out);
  return out;
}

void FileHelper::CleanDirectory(const std::string& dir) {
  if (!fs::is_directory(dir)) {
    return;
  }
  std::vector<fs::path> files, dirs;
  ListLevel(dir, files, dirs);
  for (const auto& d : dirs) {
    fs::remove_all(d);
  }
  for (const auto& f : files) {
    fs::remove(f);
  }
}

bool FileHelper::IsSameOrInside(const std::string& path, const std::string& root) {
  fs::path p = fs::weakly_canonical(fs::absolute(path));
  fs::path r = fs::weakly_canonical(fs::absolute(root));
  auto pi = p.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) {
      continue;  // trailing separator of a directory path
    }
    if (pi == p.end() || *pi != *ri) {
      return false;
    }
  }
  return true;
}

void FileHelper::CopyDirectory(const std::string& srcDir, const std::string& tgtDir) {
  if (IsSameOrInside(tgtDir, srcDir)) {
    throw std::runtime_error("父目录不能拷贝到子目录！");
  }
  CopyTree(srcDir, tgtDir);
}

void FileHelper::ReplaceExtensionName(const std::string& srcDir, const std::string& extensionName,
                                      const std::string& newExtensionName) {
  if (extensionName.empty()) {
    throw std::invalid_argument("ReplaceExtensionName: extensionName is empty");
  }
  if (!fs::is_directory(srcDir)) {
    return;
  }
  RenameUnder(srcDir, extensionName, newExtensionName);
}

void FileHelper::CopyFileStreaming(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) {
    return;  // opening the target for writing would empty the source
  }
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    throw std::runtime_error("CopyFileStreaming: cannot open \"" + from + "\": " + std::strerror(errno));
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw std::runtime_error("CopyFileStreaming: cannot write \"" + to + "\": " + std::strerror(errno));
  }
  std::vector<char> buffer(32768);
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize got = in.gcount();
    if (got <= 0) {
      break;
    }
    out.write(buffer.data(), got);
    if (!out) {
      throw std::runtime_error("CopyFileStreaming: write to \"" + to + "\" failed");
    }
  }
  if (in.bad()) {
    throw std::runtime_error("CopyFileStreaming: read of \"" + from + "\" failed");
  }
  // The tail still sits in the stream's buffer; a full disk shows only here.
  out.close();
  if (!out) {
    throw std::runtime_error("CopyFileStreaming: write to \"" + to + "\" failed");
  }
}

}  // namespace fw
