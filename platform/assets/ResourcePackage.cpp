/*
 * Manages asset packages: it decides which folder a bundle is read from, which manifest version is
 * played, and how a bundle's bytes are read and decrypted into memory. A ResourcePackage is a thin
 * handle on a shared PackageState, and the operations it creates are handed that same state.
 * Started puts an operation into one process-wide list that AssetSystem::Update advances, while
 * LoadAssetSync advances its handle on the spot. In host mode the choice of version outlives the
 * run in small text files in the cache folder, written by Activate, MarkVersionStarted and
 * DropActiveVersion. AssetSystem::Initialize has to run before CreatePackage, which throws
 * otherwise.
 */
#include "platform/assets/ResourcePackage.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/assets/PackageState.h"
#include "platform/core/Application.h"
#include "platform/core/Strings.h"

namespace host {
namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------- settings
AssetSettings& AssetSettings::Current() {
  static AssetSettings settings;
  return settings;
}

std::string AssetSettings::ResolvedInstallRoot() const {
  if (!InstallRoot.empty()) return InstallRoot;
  std::string shipped = Application::streamingAssetsPath();
#ifdef DRAWGAME_BUILD_PACKAGE_ROOT
  // The error_code overload reports a failed lookup as "not there" instead of throwing, so a
  // shipped folder that cannot be read also falls back to the build's package root.
  std::error_code ec;
  if (!fs::exists(fs::path(shipped) / "DefaultPackage" / "DefaultPackage.version", ec)) {
    return DRAWGAME_BUILD_PACKAGE_ROOT;
  }
#endif
  return shipped;
}

std::string AssetSettings::ResolvedCacheRoot() const {
  return CacheRoot.empty() ? Application::persistentDataPath() + "/AssetPackage" : CacheRoot;
}

// ---------------------------------------------------------------------------------------- state
namespace detail {

std::string Trimmed(std::string_view text) { return std::string(TrimSpace(text)); }

// Returns a manifest only when its MD5 matches the hash file and the name and version inside it
// are the ones asked for; otherwise it throws AssetError. DropActiveVersion relies on the throw to
// pass over a damaged earlier version.
PackageManifest ReadManifestFiles(const std::string& dir, const std::string& package,
                                  const std::string& version) {
  std::string manifestPath = (fs::path(dir) / ManifestFileName(package, version)).string();
  std::vector<std::uint8_t> manifest = ReadFileBytes(manifestPath);
  // Trimming lets the hash file end in a newline. The comparison below is otherwise exact, so the
  // file must use the same letter case as Md5Hex.
  std::string want = Trimmed(ReadFileBytes((fs::path(dir) / HashFileName(package, version)).string()));
  std::string got = Md5Hex(manifest);
  if (want != got) {
    throw AssetError("manifest " + manifestPath + " fails its check (MD5 " + got + ", the hash file says " +
                     want + "); it is not used");
  }
  PackageManifest m = PackageManifest::Parse(
      std::string_view(reinterpret_cast<const char*>(manifest.data()), manifest.size()), manifestPath);
  // The hash covers the content, not the file name: a manifest of version 1.2 stored with its hash
  // under the names for 1.3 would pass the MD5 check and is caught here.
  if (m.PackageName != package || m.PackageVersion != version) {
    throw AssetError("manifest " + manifestPath + " is of " + m.PackageName + " " + m.PackageVersion +
                     ", not of " + package + " " + version);
  }
  return m;
}

// Unlike NotReadyReason, this reports no problem for an initialised package that has no active
// version yet.
std::string PackageState::InitProblem() const {
  if (initStatus == EOperationStatus::Succeed) return {};
  if (initStatus == EOperationStatus::Failed) return initError;
  return "package " + name + " is not initialised";
}

// An empty result means the package is initialised and has an active manifest, so callers can use
// the text both as a test and as an error message.
std::string PackageState::NotReadyReason() const {
  if (initStatus == EOperationStatus::Succeed) {
    if (!active) return "package " + name + " has no version on the device yet (update it first)";
    return {};
  }
  if (initStatus == EOperationStatus::Failed) return initError;
  return "package " + name + " is not initialised";
}

// Returns the path of the first whole copy of the bundle, or an empty string. Host mode looks in
// the cache first and then in the install folder, so a shipped bundle that has not changed needs
// no download.
std::string PackageState::Locate(const BundleInfo& b) const {
  std::error_code ec;
  std::vector<std::string> dirs;
  if (mode == EPlayMode::HostPlayMode) dirs.push_back(cacheDir);
  dirs.push_back(installDir);
  for (const std::string& dir : dirs) {
    fs::path p = fs::path(dir) / b.FileName();
    auto size = fs::file_size(p, ec);
    // The cheap size test comes before the MD5. A missing file sets ec and is passed over like one
    // of the wrong size, and the search goes on, so a damaged cache copy can still be replaced by
    // a whole installed one.
    if (ec || static_cast<std::int64_t>(size) != b.Size) continue;
    // A file may have been damaged on the device since it was checked on arrival (or installed):
    // its MD5 is checked once per run, when it is first wanted.
    if (!b.Md5.empty()) {
      // The lock is held while the file is hashed, so two threads that want the same file do not
      // both hash it; the second one waits.
      std::lock_guard lock(verifiedMutex);
      if (!verified.contains(p.string())) {
        if (Md5FileHex(p.string()) != b.Md5) continue;
        // Successes alone are remembered. A file that failed is hashed again on the next call and
        // can pass once it has been replaced.
        verified.insert(p.string());
      }
    }
    return p.string();
  }
  return {};
}

// The pointers lead into m.Bundles, so the manifest must outlive the result. Locate may hash each
// bundle it has not yet verified, which makes a first call on a large package slow.
std::vector<const BundleInfo*> PackageState::Missing(const PackageManifest& m) const {
  std::vector<const BundleInfo*> out;
  for (const BundleInfo& b : m.Bundles) {
    if (Locate(b).empty()) out.push_back(&b);
  }
  return out;
}

std::vector<std::string> PackageState::Servers() const {
  std::vector<std::string> out;
  // Compares addresses without their trailing slashes, so "host/cdn" and "host/cdn/" count as one
  // server. The address that is kept stays as it was written.
  auto same = [](std::string_view a, std::string_view b) {
    while (!a.empty() && a.back() == '/') a.remove_suffix(1);
    while (!b.empty() && b.back() == '/') b.remove_suffix(1);
    return a == b;
  };
  for (const std::string* base : {&params.DefaultHostServer, &params.FallbackHostServer}) {
    if (base->empty()) continue;
    // A fallback that is the main server again would only repeat each failing try.
    if (std::any_of(out.begin(), out.end(), [&](const std::string& o) { return same(o, *base); })) continue;
    out.push_back(*base);
  }
  return out;
}

namespace {
void WriteText(const fs::path& path, std::string_view text) {
  WriteFileAtomically(path.string(),
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
// A file that is missing and one that cannot be read both give the fallback, so callers treat a
// lost marker as one that was never written.
std::string ReadTextOr(const fs::path& path, std::string fallback) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return fallback;
  try {
    auto bytes = ReadFileBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
  } catch (const AssetError&) {
    return fallback;
  }
}
// Names the version the next host mode run plays. DropActiveVersion removes the file to go back to
// the installed version.
constexpr const char* kActiveVersion = "ActiveVersion";
constexpr const char* kStartedVersion = "StartedVersion";
constexpr const char* kDroppedVersions = "DroppedVersions";
}  // namespace

// In host mode the marker is written before the manifest is switched, so a write that throws
// leaves this run on its old version. With finishUpdateAtNextStart set the marker is all that
// changes, and the current manifest stays in use until the next start.
void PackageState::Activate(std::shared_ptr<const PackageManifest> m) {
  if (mode == EPlayMode::HostPlayMode) WriteText(fs::path(cacheDir) / kActiveVersion, m->PackageVersion);
  if (finishUpdateAtNextStart && mode == EPlayMode::HostPlayMode) return;
  active = std::move(m);
  activeIsDownloaded = mode == EPlayMode::HostPlayMode;
  pending.reset();
}

// Maps each dropped version to its reason. When a version is listed twice, the later line wins.
std::map<std::string, std::string> PackageState::Dropped() const {
  std::map<std::string, std::string> out;
  const std::string text = ReadTextOr(fs::path(cacheDir) / kDroppedVersions, {});
  // One "<version>\t<why>" a line.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline still counts: end becomes the text size, and at then steps
    // past it and ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const std::size_t tab = line.find('\t');
    // Without a tab the whole line is the version and the reason is empty, because substr with
    // npos as its length takes everything.
    if (!line.empty()) out[line.substr(0, tab)] = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    at = end + 1;
  }
  return out;
}

// Returns the bundle already loaded under this file name, or locates, reads, decrypts and indexes
// it. It takes no lock around the loaded map, so calls on one package must not overlap.
std::shared_ptr<LoadedBundle> PackageState::LoadBundle(const BundleInfo& b) {
  std::string fileName = b.FileName();
  if (auto it = loaded.find(fileName); it != loaded.end()) return it->second;
  std::string path = Locate(b);
  if (path.empty()) {
    // Locate gives the same empty answer for an absent file and for a damaged one. Looking for the
    // file again tells the two apart, so the message can say whether to download it or that it was
    // rejected.
    std::error_code ec;
    fs::path where = fs::path(mode == EPlayMode::HostPlayMode ? cacheDir : installDir) / fileName;
    if (fs::exists(where, ec)) {
      throw AssetError("bundle " + b.Name + " (" + where.string() + ") does not match the manifest (" +
                       std::to_string(b.Size) + " bytes, MD5 " + b.Md5 + "); it is rejected");
    }
    throw AssetError("bundle " + b.Name + " is not on the device (" + fileName +
                     (mode == EPlayMode::HostPlayMode ? "; download it first)" : ")"));
  }
  DecryptFileInfo info{b.Name, path};
  IDecryptionServices* hook = params.DecryptionServices.get();
  // Checked before anything is read, so the three decrypting cases below can use hook without
  // testing it for null.
  if (b.LoadMethod != EBundleLoadMethod::Normal && hook == nullptr) {
    throw AssetError("bundle " + b.Name + " needs a decryption hook and none is installed");
  }
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  switch (b.LoadMethod) {
    case EBundleLoadMethod::Normal:
      *bytes = ReadFileBytes(path);
      break;
    case EBundleLoadMethod::LoadFromFileOffset: {
      std::uint64_t offset = hook->LoadFromFileOffset(info);
      std::vector<std::uint8_t> all = ReadFileBytes(path);
      if (offset > all.size())
        throw AssetError("bundle " + b.Name + ": the decryption hook's offset is past the end");
      // Drops the leading bytes: a file of 1000 bytes with an offset of 32 leaves 968. An offset
      // equal to the file size passes the test above and leaves an empty buffer.
      bytes->assign(all.begin() + static_cast<std::ptrdiff_t>(offset), all.end());
      break;
    }
    case EBundleLoadMethod::LoadFromMemory:
      *bytes = hook->LoadFromMemory(info);
      break;
    case EBundleLoadMethod::LoadFromStream: {
      std::unique_ptr<FileStream> stream = hook->LoadFromStream(info);
      if (!stream) throw AssetError("bundle " + b.Name + ": the decryption hook gave no stream");
      // The manager's own buffer is the whole file: one read where the hook leaves it at 0.
      std::size_t length = static_cast<std::size_t>(std::max<std::int64_t>(stream->Length(), 0));
      std::size_t chunk = hook->GetManagedReadBufferSize();
      if (chunk == 0) chunk = std::max<std::size_t>(length, 1);
      // The cap of 2^30 keeps the count passed to Read within an int, and the step before it makes
      // sure that a chunk is at least 1.
      chunk = std::min<std::size_t>(chunk, 1u << 30);
      bytes->resize(length);
      std::size_t have = 0;
      // Read may return less than it was asked for, so each round goes on from have. With a length
      // of 100 and a chunk of 40 the requests are 40, 40 and 20 bytes when each is filled.
      while (have < length) {
        int n = stream->Read(bytes->data(), static_cast<int>(have),
                             static_cast<int>(std::min(chunk, length - have)));
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
      }
      // A stream that ends early would otherwise leave a tail of zero bytes that looks like bundle
      // data.
      bytes->resize(have);
      break;
    }
  }
  auto bundle = std::make_shared<LoadedBundle>();
  // emplace keeps the first entry when two in the table share a key.
  for (BundleEntry& e : ReadBundleTable(*bytes, b.Name)) bundle->entries.emplace(e.Key, std::move(e));
  bundle->bytes = std::move(bytes);
  // The bundle enters the map after its table has been read, so a load that throws caches nothing
  // and the next call starts afresh.
  loaded.emplace(fileName, bundle);
  return bundle;
}

// --------------------------------------------------------------------------------------- tracker
namespace {
// The list holds weak references: it does not keep an operation alive, and one whose last owner
// lets go is no longer advanced.
std::vector<std::weak_ptr<AsyncOperationBase>>& Tracked() {
  static std::vector<std::weak_ptr<AsyncOperationBase>> ops;
  return ops;
}
}  // namespace

void Track(const std::shared_ptr<AsyncOperationBase>& op) {
  auto& ops = Tracked();
  // Clearing expired entries here keeps the list from growing when operations are started but
  // Update is seldom called.
  std::erase_if(ops, [](const auto& w) { return w.expired(); });
  ops.push_back(op);
}

}  // namespace detail

// -------------------------------------------------------------------------------------- package
ResourcePackage::ResourcePackage(std::string name) : state_(std::make_shared<detail::PackageState>()) {
  state_->name = std::move(name);
}
ResourcePackage::~ResourcePackage() = default;

const std::string& ResourcePackage::PackageName() const { return state_->name; }
EPlayMode ResourcePackage::PlayMode() const { return state_->mode; }
EOperationStatus ResourcePackage::InitializeStatus() const { return state_->initStatus; }
std::string ResourcePackage::GetPackageVersion() const {
  return state_->active ? state_->active->PackageVersion : std::string();
}

template <typename T>
static std::shared_ptr<T> Started(std::shared_ptr<T> op) {
  detail::Track(op);
  return op;
}

std::shared_ptr<InitializationOperation> ResourcePackage::InitializeAsync(InitializeParameters parameters) {
  // The parameters are replaced only before the first initialisation or after a failed one, so a
  // second call cannot change the settings of a package in use. The operation is created either
  // way and reports the refusal itself.
  if (state_->initStatus == EOperationStatus::None || state_->initStatus == EOperationStatus::Failed) {
    state_->params = std::move(parameters);
  }
  return Started(std::make_shared<InitializationOperation>(state_));
}

std::shared_ptr<UpdatePackageVersionOperation> ResourcePackage::UpdatePackageVersionAsync(
    bool appendTimeTicks, int timeoutSeconds) {
  return Started(std::make_shared<UpdatePackageVersionOperation>(state_, appendTimeTicks, timeoutSeconds));
}

std::shared_ptr<UpdatePackageManifestOperation> ResourcePackage::UpdatePackageManifestAsync(
    std::string version, int timeoutSeconds) {
  return Started(
      std::make_shared<UpdatePackageManifestOperation>(state_, std::move(version), timeoutSeconds));
}

std::shared_ptr<ResourceDownloaderOperation> ResourcePackage::CreateResourceDownloader(
    int downloadingMaxNumber, int failedTryAgain, int timeoutSeconds) {
  return Started(std::make_shared<ResourceDownloaderOperation>(state_, downloadingMaxNumber, failedTryAgain,
                                                               timeoutSeconds));
}

std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetAsync(std::string key, AssetType expected) {
  return Started(std::make_shared<AssetHandle>(state_, std::move(key), expected));
}

// The handle is advanced once here and is not put on the tracking list, so AssetSystem::Update
// never touches it.
std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetSync(std::string key, AssetType expected) {
  auto handle = std::make_shared<AssetHandle>(state_, std::move(key), expected);
  handle->Update();
  return handle;
}

bool ResourcePackage::CheckLocationValid(std::string_view key) const {
  // The key is checked first, so a refused key never reaches the manifest lookup. Without an
  // active manifest the answer is false.
  return AssetKeyProblem(key).empty() && state_->active && state_->active->FindBundleOfAsset(key) != nullptr;
}

bool ResourcePackage::IsDownloadedVersion() const { return state_->Ready() && state_->activeIsDownloaded; }

void ResourcePackage::FinishUpdateAtNextStart() { state_->finishUpdateAtNextStart = true; }

void ResourcePackage::MarkVersionStarted() {
  if (!IsDownloadedVersion() || !state_->active) return;
  detail::WriteText(fs::path(state_->cacheDir) / detail::kStartedVersion, state_->active->PackageVersion);
}

// Adds the version to the dropped list and rewrites the marker for the next initialisation. The
// manifest in memory is left alone, so this run still has the dropped version active.
std::string ResourcePackage::DropActiveVersion(const std::string& why) {
  detail::PackageState& s = *state_;
  if (!IsDownloadedVersion() || !s.active) return {};
  const std::string dropped = s.active->PackageVersion;
  const fs::path dir = s.cacheDir;
  std::string list = detail::ReadTextOr(dir / detail::kDroppedVersions, {});
  std::string reason = why;
  // Tabs and newlines separate the fields and lines that Dropped reads back. A reason of two
  // lines, "bad" and "file", is stored as "bad file" on one line.
  std::replace_if(reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\t' || c == '\r'; }, ' ');
  list += dropped + "\t" + reason + "\n";
  detail::WriteText(dir / detail::kDroppedVersions, list);
  // Back to the downloaded version that last started, when it is still whole, else to the
  // installed one (no ActiveVersion).
  const std::string started = detail::Trimmed(detail::ReadTextOr(dir / detail::kStartedVersion, {}));
  std::string back;
  // Going back to the version being dropped would repeat the failure. With 1.3 recorded as started
  // and 1.4 dropped, 1.3 is tried; with 1.4 recorded, the installed version is next.
  if (!started.empty() && started != dropped) {
    try {
      PackageManifest m = detail::ReadManifestFiles(s.cacheDir, s.name, started);
      // A manifest that reads well is not enough: each of its bundles must also be found whole in
      // the cache or the install folder.
      if (s.Missing(m).empty()) back = started;
    } catch (const AssetError&) {
    }
  }
  std::error_code ec;
  if (back.empty()) {
    fs::remove(dir / detail::kActiveVersion, ec);
    // Read for the returned message alone; removing the marker is what selects the installed
    // version.
    std::string installed = detail::Trimmed(detail::ReadTextOr(fs::path(s.installDir) / VersionFileName(s.name), {}));
    return installed.empty() ? std::string("no version (nothing is installed)") : "the installed version " + installed;
  }
  detail::WriteText(dir / detail::kActiveVersion, back);
  return "the downloaded version " + back;
}

void ResourcePackage::UnloadUnusedAssets() {
  // A count of 1 means that the LoadedBundle is the sole holder of its buffer. An asset that
  // shares the buffer raises the count and so keeps the bundle in the map.
  std::erase_if(state_->loaded, [](const auto& entry) { return entry.second->bytes.use_count() == 1; });
}

std::size_t ResourcePackage::LoadedBundleCount() const { return state_->loaded.size(); }

// --------------------------------------------------------------------------------------- system
namespace {
struct System {
  bool initialized = false;
  // Each package has its own allocation, so references from CreatePackage and GetPackage stay
  // valid as packages are added, until Destroy clears the map.
  std::map<std::string, std::unique_ptr<ResourcePackage>> packages;
  ResourcePackage* defaultPackage = nullptr;
};
System& Sys() {
  static System s;
  return s;
}
}  // namespace

void AssetSystem::Initialize() { Sys().initialized = true; }
bool AssetSystem::Initialized() { return Sys().initialized; }

ResourcePackage& AssetSystem::CreatePackage(const std::string& name) {
  if (!Sys().initialized)
    throw AssetError("the asset system is not initialised; cannot create package " + name);
  if (name.empty()) throw AssetError("a package needs a name");
  // try_emplace tests for a duplicate and reserves the slot in one lookup; an existing package is
  // left untouched.
  auto [it, added] = Sys().packages.try_emplace(name);
  if (!added) throw AssetError("package " + name + " exists already");
  it->second = std::make_unique<ResourcePackage>(name);
  return *it->second;
}

ResourcePackage& AssetSystem::GetPackage(const std::string& name) {
  ResourcePackage* p = TryGetPackage(name);
  if (p == nullptr) throw AssetError("package " + name + " does not exist");
  return *p;
}

ResourcePackage* AssetSystem::TryGetPackage(const std::string& name) {
  auto it = Sys().packages.find(name);
  return it == Sys().packages.end() ? nullptr : it->second.get();
}

void AssetSystem::SetDefaultPackage(ResourcePackage& package) { Sys().defaultPackage = &package; }
ResourcePackage* AssetSystem::GetDefaultPackage() { return Sys().defaultPackage; }

// The package name is ignored, so every package gets the same content folder.
std::string AssetSystem::SimulateBuild(const std::string& /*package*/) {
  const AssetSettings& s = AssetSettings::Current();
  return s.SimulateRoot.empty() ? Application::streamingAssetsPath() : s.SimulateRoot;
}

void AssetSystem::Update() {
  // Works on a copy because Track erases from and appends to the live list, which would invalidate
  // this loop. An operation started during the pass gets its first advance in the next one.
  auto ops = detail::Tracked();  // an advance may start further operations
  for (auto& w : ops) {
    if (auto op = w.lock()) op->Update();
  }
  // Cleans the live list, not the copy, so operations added during the loop stay tracked.
  std::erase_if(detail::Tracked(), [](const auto& w) {
    auto op = w.lock();
    return !op || op->IsDone();
  });
}

void AssetSystem::Destroy() {
  // The default package is a plain pointer into the map, so it is cleared before the packages it
  // may point to are destroyed.
  Sys().defaultPackage = nullptr;
  Sys().packages.clear();
  Sys().initialized = false;
  detail::Tracked().clear();
}

}  // namespace host
