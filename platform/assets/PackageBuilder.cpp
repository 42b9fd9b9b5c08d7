/*
 * Sorts content files into bundles by folder and writes them out as a package folder. GroupContent
 * returns groups in bundle name order with sorted keys, so the order in which the file system
 * lists files does not affect the result. BuildPackage packs each group, passes it through the
 * encryption hook if one is set, and records the size and MD5 of the stored bytes. The manifest,
 * its hash and the version file follow once all bundles are written, and leftovers of other builds
 * are removed last.
 */
#include "platform/assets/PackageBuilder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace host {
namespace fs = std::filesystem;
namespace {

// Changes ASCII letters only, so bundle names do not depend on the locale of the building machine.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One bundle per top folder under Res, except the art loaded on demand (LoadArt): one bundle per
// folder there, so showing one icon reads that folder's bundle, not every level's art.
std::string BundleOfFile(const fs::path& rel) {
  auto first = rel.begin();
  // A path with a single part is a file directly under Res.
  if (std::next(first) == rel.end()) return "assets_res";
  if (first->string() != "LoadArt") return "assets_res_" + Lower(first->string());
  std::string name = "assets_res";
  // parent_path drops the file name, so "LoadArt/Icons/Big/a.png" goes to
  // "assets_res_loadart_icons_big" and a file directly in LoadArt to "assets_res_loadart".
  for (const fs::path& part : rel.parent_path()) name += "_" + Lower(part.string());
  return name;
}

}  // namespace

std::vector<ContentGroup> GroupContent(const std::string& contentRoot) {
  return GroupContent(std::vector<std::string>{contentRoot});
}

std::vector<ContentGroup> GroupContent(const std::vector<std::string>& contentRoots) {
  std::map<std::string, ContentGroup> groups;
  std::map<std::string, std::string> fileOfKey;
  for (const std::string& contentRoot : contentRoots) {
    fs::path res = fs::path(contentRoot) / "Assets" / "Res";
    std::error_code ec;
    if (!fs::is_directory(res, ec)) throw AssetError("content folder " + res.string() + " does not exist");
    for (auto it = fs::recursive_directory_iterator(res, ec); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path& p = it->path();
      // Without disable_recursion_pending the files inside a hidden folder would still be visited,
      // as their own names need not start with a dot.
      if (p.filename().string().starts_with(".")) {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file()) continue;
      fs::path rel = fs::relative(p, res);
      // generic_string gives forward slashes on every platform, so a key does not depend on where
      // the package is built.
      std::string key = std::string(kAssetRoot) + rel.generic_string();
      if (std::string why = AssetKeyProblem(key);
          !why.empty() || key.find_first_of("\t\n\r") != std::string::npos) {
        throw AssetError("content file " + p.string() + " cannot be a package key: " +
                         (why.empty() ? "tabs and line breaks are not allowed" : why));
      }
      // emplace keeps the first entry when the key is already there, so at->second names the
      // earlier file in the message.
      auto [at, fresh] = fileOfKey.emplace(key, p.string());
      if (!fresh) throw AssetError("content key " + key + " comes from two files: " + at->second + " and " + p.string());
      const std::string bundle = BundleOfFile(rel);
      ContentGroup& g = groups[bundle];
      g.BundleName = bundle;
      g.Keys.push_back(key);
    }
  }
  std::vector<ContentGroup> out;
  for (auto& [name, g] : groups) {
    // The keys are sorted before Files is filled, so that Files[i] is the file of Keys[i];
    // BuildPackage pairs them by index.
    std::sort(g.Keys.begin(), g.Keys.end());
    for (const std::string& k : g.Keys) g.Files.push_back(fileOfKey[k]);
    out.push_back(std::move(g));
  }
  return out;
}

PackageManifest BuildPackage(const std::string& contentRoot, const std::string& outputDir,
                             const BuildOptions& options) {
  return BuildPackage(std::vector<std::string>{contentRoot}, outputDir, options);
}

PackageManifest BuildPackage(const std::vector<std::string>& contentRoots, const std::string& outputDir,
                             const BuildOptions& options) {
  std::vector<ContentGroup> groups = GroupContent(contentRoots);
  fs::path out(outputDir);
  fs::create_directories(out);
  PackageManifest m;
  m.PackageName = options.PackageName;
  std::set<std::string> written;
  for (const ContentGroup& g : groups) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets;
    for (std::size_t i = 0; i < g.Keys.size(); ++i) assets.emplace_back(g.Keys[i], ReadFileBytes(g.Files[i]));
    // Longer than any scrambled head (at most max(100, name length) bytes), so no bundle is
    // short enough to be stored plain while a reader expects it scrambled.
    std::vector<std::uint8_t> plain =
        WriteBundle(assets, std::max<std::size_t>(100, g.BundleName.size()) + 156);
    BundleInfo b;
    b.Name = g.BundleName;
    b.Assets = g.Keys;
    std::vector<std::uint8_t> stored;
    if (options.Encryption != nullptr) {
      // The hook takes a file path, not bytes, so the plain bundle goes to a temporary file that
      // is removed once the hook returns.
      fs::path tmp = out / (g.BundleName + ".plain.tmp");
      WriteFileAtomically(tmp.string(), plain);
      EncryptResult r = options.Encryption->Encrypt(EncryptFileInfo{g.BundleName, tmp.string()});
      fs::remove(tmp);
      b.LoadMethod = r.LoadMethod;
      stored = std::move(r.EncryptedData);
    } else {
      stored = std::move(plain);
    }
    // Size and MD5 describe the bytes as stored, after any scrambling, so a file can be checked
    // without unscrambling it.
    b.Size = static_cast<std::int64_t>(stored.size());
    b.Md5 = Md5Hex(stored);
    WriteFileAtomically((out / b.FileName()).string(), stored);
    // Must come before the move below, which empties the name and MD5 that FileName is made of.
    written.insert(b.FileName());
    m.Bundles.push_back(std::move(b));
  }
  if (options.PackageVersion.empty()) {
    std::string all;
    // The load method is hashed too, so a change in how a bundle is loaded gives a new version
    // even when its bytes stay the same. Bundles are in name order here, which keeps the hash
    // repeatable.
    for (const BundleInfo& b : m.Bundles)
      all += b.Name + ":" + b.Md5 + ":" + std::to_string(static_cast<int>(b.LoadMethod)) + ";";
    m.PackageVersion = "c" + Md5Hex(all).substr(0, 12);
  } else {
    m.PackageVersion = options.PackageVersion;
  }
  std::string text = m.Serialize();
  std::string hash = Md5Hex(text);
  std::string manifestName = ManifestFileName(m.PackageName, m.PackageVersion);
  std::string hashName = HashFileName(m.PackageName, m.PackageVersion);
  WriteFileAtomically((out / manifestName).string(), Bytes(text));
  WriteFileAtomically((out / hashName).string(), Bytes(hash));
  // Written after the manifest and hash it leads to, so a reader that follows the new version
  // finds both in place.
  WriteFileAtomically((out / VersionFileName(m.PackageName)).string(), Bytes(m.PackageVersion));
  written.insert({manifestName, hashName, VersionFileName(m.PackageName)});
  // Files of earlier builds of this package go, so the folder holds exactly one version.
  std::string prefix = m.PackageName + "_";
  for (const auto& entry : fs::directory_iterator(out)) {
    std::string name = entry.path().filename().string();
    // Bundle file names do not carry the package name, so any ".bundle" file counts as ours; an
    // output folder belongs to one package.
    bool ours = name.ends_with(".bundle") ||
                (name.starts_with(prefix) && (name.ends_with(".manifest") || name.ends_with(".hash")));
    if (ours && !written.contains(name)) fs::remove(entry.path());
  }
  // Lets the caller use FindBundleOfAsset on the returned manifest straight away.
  m.Index();
  return m;
}

}  // namespace host
