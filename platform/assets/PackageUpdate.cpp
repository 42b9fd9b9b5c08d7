/*
 * Gets the newest version name of a package, and the manifest of a given version, from the content
 * servers in host mode. Each operation's constructor checks the package state and either finishes
 * at once or starts a background job; OnUpdate polls that job and completes the operation. The
 * worker uses only copied values and its job, while PackageState is touched solely by the
 * constructors and OnUpdate. A manifest becomes active when all its bundles are on the device, and
 * otherwise waits as pending.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/assets/PackageState.h"
#include "platform/net/Http.h"

namespace host {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxVersionLength = 128;
// Room for the name and any white space around it.
constexpr std::size_t kMaxVersionFileBytes = 1024;

// A timeout of zero or less becomes 60 seconds; connecting is never given more than 10 seconds.
HttpOptions Options(int timeoutSeconds) {
  HttpOptions o;
  o.timeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 60);
  o.connectTimeout = std::chrono::milliseconds(std::min<long long>(o.timeout.count(), 10000));
  return o;
}

// Bases "a" and "a/" both give "a/file", so a server address may be set with or without the last
// slash.
std::string Join(const std::string& base, const std::string& file) {
  if (!base.empty() && base.back() == '/') return base + file;
  return base + "/" + file;
}

}  // namespace

namespace detail {

// The thread is detached and holds its own reference to the job, so the job outlives an operation
// that is destroyed early. Nobody waits for the thread; its result is simply dropped if no one is
// left to read it.
std::shared_ptr<BackgroundJob> RunInBackground(std::function<void(BackgroundJob&)> work) {
  auto job = std::make_shared<BackgroundJob>();
  std::thread([job, work = std::move(work)] {
    // The work fills a local job without the lock, so the mutex is held only for the moves below
    // and a polling main thread does not wait for the network.
    BackgroundJob local;
    // An exception that leaves a thread function ends the process, so it is turned into a failed
    // job that carries its text.
    try {
      work(local);
    } catch (const std::exception& e) {
      local.ok = false;
      local.error = e.what();
    }
    std::lock_guard lock(job->mutex);
    job->ok = local.ok;
    job->first = std::move(local.first);
    job->second = std::move(local.second);
    job->error = std::move(local.error);
    job->source = std::move(local.source);
    // Set under the same lock as the results, so whoever sees `done` also sees the finished
    // fields.
    job->done = true;
  }).detach();
  return job;
}

}  // namespace detail

// --------------------------------------------------------------------------------------- version
struct UpdatePackageVersionOperation::Fetch {
  std::shared_ptr<detail::BackgroundJob> job;
};

UpdatePackageVersionOperation::UpdatePackageVersionOperation(std::shared_ptr<detail::PackageState> state,
                                                             bool appendTimeTicks, int timeoutSeconds)
    : state_(std::move(state)) {
  detail::PackageState& s = *state_;
  if (std::string why = s.InitProblem(); !why.empty()) {
    Fail("cannot update the version: " + why);
    return;
  }
  if (s.mode != EPlayMode::HostPlayMode) {
    Fail("package " + s.name + ": the version is updated in host mode only");
    return;
  }
  std::vector<std::string> urls;
  std::string query;
  // The current time in milliseconds makes each address new, so an HTTP cache on the way does not
  // answer with an older version.
  if (appendTimeTicks) {
    query = "?t=" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
  }
  for (const std::string& base : s.Servers()) urls.push_back(Join(base, VersionFileName(s.name)) + query);
  if (urls.empty()) {
    Fail("package " + s.name + ": no content server address is set");
    return;
  }
  HttpOptions options = Options(timeoutSeconds);
  // A version is a short name: a larger answer is not one, and is not held in memory to find out.
  options.maxBodyBytes = kMaxVersionFileBytes;
  fetch_ = std::make_shared<Fetch>();
  // Captures copies and not `this`, because the thread may still run after the operation is gone.
  fetch_->job = detail::RunInBackground([urls, options](detail::BackgroundJob& out) {
    std::string errors;
    // Servers are tried in order and the first good answer ends the loop. The collected errors are
    // reported only when every server has failed.
    for (const std::string& url : urls) {
      HttpResult r = HttpGetText(url, options);
      if (r.Ok()) {
        out.ok = true;
        out.first = r.body;
        out.source = url;
        return;
      }
      errors += (errors.empty() ? "" : "; ") + url + ": " + r.error;
    }
    out.error = errors;
  });
}

UpdatePackageVersionOperation::~UpdatePackageVersionOperation() = default;

void UpdatePackageVersionOperation::OnUpdate() {
  // No fetch exists when the constructor has already ended the operation.
  if (!fetch_) return;
  std::lock_guard lock(fetch_->job->mutex);
  if (!fetch_->job->done) return;
  if (!fetch_->job->ok) {
    Fail("package " + state_->name + ": cannot get the package version: " + fetch_->job->error);
    return;
  }
  std::string v = detail::Trimmed(fetch_->job->first);
  // The version becomes part of file names and addresses, so separators, inner white space, "."
  // and ".." are refused. The longest accepted text is 127 characters.
  bool plain = !v.empty() && v.size() < kMaxVersionLength && v.find_first_of("/\\\t\n\r ") == std::string::npos &&
               v != "." && v != "..";
  if (!plain) {
    Fail("package " + state_->name + ": " + fetch_->job->source + " does not hold a version text");
    return;
  }
  version_ = v;
  Succeed();
}

// -------------------------------------------------------------------------------------- manifest
struct UpdatePackageManifestOperation::Fetch {
  std::shared_ptr<detail::BackgroundJob> job;
};

UpdatePackageManifestOperation::UpdatePackageManifestOperation(std::shared_ptr<detail::PackageState> state,
                                                               std::string version, int timeoutSeconds)
    : state_(std::move(state)), version_(std::move(version)) {
  detail::PackageState& s = *state_;
  if (std::string why = s.InitProblem(); !why.empty()) {
    Fail("cannot update the manifest: " + why);
    return;
  }
  if (s.mode != EPlayMode::HostPlayMode) {
    Fail("package " + s.name + ": the manifest is updated in host mode only");
    return;
  }
  if (version_.empty() || version_.find_first_of("/\\\t\n\r ") != std::string::npos || version_ == "..") {
    Fail("package " + s.name + ": cannot update the manifest: the version \"" + version_ +
         "\" is not usable");
    return;
  }
  // A version recorded as unable to start is refused before the cache or the servers are asked, so
  // the package does not return to it.
  if (auto dropped = s.Dropped(); dropped.contains(version_)) {
    Fail("package " + s.name + ": version " + version_ + " could not start before (" + dropped[version_] +
         "); it is not used");
    return;
  }
  // The wanted version is already running: a pending manifest of some other version is dropped, so
  // its download is not carried on.
  if (s.active && s.active->PackageVersion == version_) {
    s.pending.reset();
    Succeed();
    return;
  }
  // A manifest fetched earlier (its bundles perhaps half downloaded) is taken from the cache.
  try {
    // ReadManifestFiles throws when a file is absent or the hash does not match, and the catch
    // below then leads on to the servers. On success the operation ends here without any network
    // use.
    auto m = std::make_shared<PackageManifest>(detail::ReadManifestFiles(s.cacheDir, s.name, version_));
    if (s.Missing(*m).empty())
      s.Activate(m);
    else
      s.pending = m;
    Succeed();
    return;
  } catch (const AssetError&) {
    // not cached (or damaged): fetch it
  }
  std::vector<std::string> servers = s.Servers();
  if (servers.empty()) {
    Fail("package " + s.name + ": no content server address is set");
    return;
  }
  std::string hashName = HashFileName(s.name, version_);
  std::string manifestName = ManifestFileName(s.name, version_);
  HttpOptions options = Options(timeoutSeconds);
  fetch_ = std::make_shared<Fetch>();
  fetch_->job =
      detail::RunInBackground([servers, hashName, manifestName, options](detail::BackgroundJob& out) {
        std::string errors;
        // Hash and manifest are taken from the same server. A failure of either, or a mismatch
        // between them, moves on to the next server, so files of two servers are never combined.
        for (const std::string& base : servers) {
          HttpResult hash = HttpGetText(Join(base, hashName), options);
          if (!hash.Ok()) {
            errors += (errors.empty() ? "" : "; ") + Join(base, hashName) + ": " + hash.error;
            continue;
          }
          HttpResult manifest = HttpGetText(Join(base, manifestName), options);
          if (!manifest.Ok()) {
            errors += (errors.empty() ? "" : "; ") + Join(base, manifestName) + ": " + manifest.error;
            continue;
          }
          // White space around the hash is ignored, so a line break at the end of the hash file
          // does not fail the check.
          std::string want = detail::Trimmed(hash.body);
          std::string got = Md5Hex(manifest.body);
          if (want != got) {
            errors += (errors.empty() ? "" : "; ") + Join(base, manifestName) + ": fails its check (MD5 " +
                      got + ", the hash file says " + want + ")";
            continue;
          }
          out.ok = true;
          out.first = std::move(manifest.body);
          out.second = std::move(want);
          out.source = Join(base, manifestName);
          return;
        }
        out.error = errors;
      });
}

UpdatePackageManifestOperation::~UpdatePackageManifestOperation() = default;

void UpdatePackageManifestOperation::OnUpdate() {
  if (!fetch_) return;
  std::string text, hash, source;
  {
    // The strings are copied out and the lock released at the end of this block, before the slower
    // parsing and file writing.
    std::lock_guard lock(fetch_->job->mutex);
    if (!fetch_->job->done) return;
    if (!fetch_->job->ok) {
      Fail("package " + state_->name + ": cannot get the manifest of version " + version_ + ": " +
           fetch_->job->error + "; it is not used");
      return;
    }
    text = fetch_->job->first;
    hash = fetch_->job->second;
    source = fetch_->job->source;
  }
  detail::PackageState& s = *state_;
  auto m = std::make_shared<PackageManifest>(PackageManifest::Parse(text, source));
  // The MD5 shows only that the manifest matches its hash file. This check makes sure that the
  // pair is really for the package and version asked for, before anything is written to the cache.
  if (m->PackageName != s.name || m->PackageVersion != version_) {
    Fail("package " + s.name + ": manifest " + source + " is of " + m->PackageName + " " + m->PackageVersion +
         ", not of version " + version_ + "; it is not used");
    return;
  }
  auto bytes = [](const std::string& t) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
  };
  // The manifest goes in before its hash, so a cut-short write is never taken for a whole one.
  WriteFileAtomically((fs::path(s.cacheDir) / ManifestFileName(s.name, version_)).string(), bytes(text));
  // The hash stored is the trimmed text that the manifest was checked against, so a later start
  // can take the pair from the cache.
  WriteFileAtomically((fs::path(s.cacheDir) / HashFileName(s.name, version_)).string(), bytes(hash));
  // With three bundles listed and one of them absent, the manifest stays pending and the active
  // version remains in use.
  if (s.Missing(*m).empty())
    s.Activate(m);
  else
    s.pending = m;
  // Success means that the manifest is known and cached, not that its bundles are on the device;
  // they may still have to be downloaded.
  Succeed();
}

}  // namespace host
