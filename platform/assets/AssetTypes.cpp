/*
 * Classifies and checks asset keys by their text alone, and does the whole-file disk work of the
 * package manager. The key checks return a reason for refusal, with an empty string meaning
 * accepted, while the file helpers throw AssetError. WriteFileAtomically finishes through
 * SyncDirectory; BundleReceiver, which streams its own part file, calls SyncFile, renames, then
 * calls SyncDirectory in the same order. The one piece of shared state is the counter that keeps
 * temporary names apart.
 */
#include "platform/assets/AssetTypes.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace host {

AssetType AssetTypeFromKey(std::string_view key) {
  auto dot = key.rfind('.');
  auto slash = key.rfind('/');
  // A dot before the last slash belongs to a folder: "Assets/Res/v1.2/readme" has no extension and
  // is Unknown.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return AssetType::Unknown;
  std::string ext(key.substr(dot + 1));
  // Lowers ASCII letters only, independent of the locale, so "PNG" matches "png".
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "json" || ext == "txt" || ext == "csv" || ext == "xml") return AssetType::Text;
  if (ext == "bytes" || ext == "bin") return AssetType::Binary;
  if (ext == "png" || ext == "jpg" || ext == "jpeg") return AssetType::Texture;
  if (ext == "wav" || ext == "ogg" || ext == "mp3") return AssetType::Audio;
  if (ext == "prefab") return AssetType::Prefab;
  if (ext == "scene" || ext == "unity") return AssetType::Scene;
  return AssetType::Unknown;
}

const char* AssetTypeName(AssetType type) {
  switch (type) {
    case AssetType::Text:
      return "text";
    case AssetType::Binary:
      return "binary";
    case AssetType::Texture:
      return "texture";
    case AssetType::Audio:
      return "audio";
    case AssetType::Prefab:
      return "prefab";
    case AssetType::Scene:
      return "scene";
    case AssetType::Unknown:
      break;
  }
  return "unknown";
}

std::string RelativePathProblem(std::string_view path) {
  if (path.empty()) return "the key is empty";
  // The second test catches drive prefixes such as "C:/x", and with them any path whose second
  // character is a colon.
  if (path.front() == '/' || (path.size() > 1 && path[1] == ':')) return "an absolute path is not a package key";
  if (path.find('\\') != std::string_view::npos) return "a backslash is not allowed";
  if (path.find('\0') != std::string_view::npos) return "a NUL character is not allowed";
  std::size_t start = 0;
  // The bound is inclusive so that a trailing slash is caught: for "a/" the second pass starts at
  // 2, equal to the size, and finds an empty segment.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") return "\"..\" is not allowed";
    if (part == ".") return "\".\" is not allowed";
    if (part.empty()) return "an empty path segment is not allowed";
    start = end + 1;
  }
  return {};
}

std::string AssetKeyProblem(std::string_view key) {
  if (std::string why = RelativePathProblem(key); !why.empty()) return why;
  // The prefix is case-sensitive and ends in a slash, so "Assets/Resources/x" does not pass as
  // being under the root.
  if (!key.starts_with(kAssetRoot) || key.size() == kAssetRoot.size())
    return "the key is outside \"Assets/Res/\"";
  return {};
}

std::string AssetData::Name() const {
  std::string_view k = key_;
  auto slash = k.rfind('/');
  if (slash != std::string_view::npos) k = k.substr(slash + 1);
  auto dot = k.rfind('.');
  // Only the last extension goes, so "main.panel.json" gives "main.panel"; a leading dot is kept,
  // so ".json" stays whole.
  if (dot != std::string_view::npos && dot > 0) k = k.substr(0, dot);
  return std::string(k);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw AssetError("cannot open file " + path + ": " + std::strerror(errno));
  std::vector<std::uint8_t> out;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0) out.resize(static_cast<std::size_t>(size));
    std::fseek(f, 0, SEEK_SET);
  }
  std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  // A file that shrinks between the size query and the read gives fewer bytes than expected and is
  // refused, not returned padded with zeros.
  if (bad || got != out.size()) throw AssetError("cannot read file " + path);
  return out;
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw AssetError("cannot open folder " + dir + ": " + std::strerror(errno));
  const bool ok = ::fsync(fd) == 0;
  // Saved before close, which may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (!ok) throw AssetError("cannot sync folder " + dir + ": " + std::strerror(err));
}

void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw AssetError("cannot open file " + path + ": " + std::strerror(errno));
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) throw AssetError("cannot sync file " + path + ": " + std::strerror(err));
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path target(path);
  std::error_code ec;
  // The error is not checked here: if the folder could not be made, the fopen below fails and
  // reports it.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // The temporary file sits in the target's folder because rename cannot cross file systems. The
  // counter and thread hash give concurrent writers of one path separate files.
  std::string tmp = path + "." + std::to_string(counter++) + "." +
                    std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 100000) +
                    ".tmp";
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) throw AssetError("cannot write file " + tmp + ": " + std::strerror(errno));
    std::size_t put = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    bool bad = put != bytes.size() || std::fflush(f) != 0;
    int err = bad ? errno : 0;
    // The bytes reach the disk before the name does, so a power cut leaves the old file or the new one.
    if (!bad && ::fsync(::fileno(f)) != 0) {
      bad = true;
      err = errno;
    }
    // fclose runs even after an earlier failure, to release the handle, but the first error is the
    // one reported.
    if (std::fclose(f) != 0 && !bad) {
      bad = true;
      err = errno;
    }
    if (bad) {
      std::filesystem::remove(tmp, ec);
      throw AssetError("cannot write file " + path + ": " + std::strerror(err));
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw AssetError("cannot move " + tmp + " to " + path);
  }
  // The rename is an entry in the folder, so the folder needs its own sync; a bare file name has
  // no parent and uses the current folder.
  SyncDirectory(target.has_parent_path() ? target.parent_path().string() : std::string("."));
}

}  // namespace host
