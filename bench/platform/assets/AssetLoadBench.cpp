// Loading a 1 MB texture from a scrambled bundle (offline package, unscrambling stream) against
// reading the same bytes from a plain file, side by side in one run. Each load reads the bundle
// again: the loaded bundle is dropped after every iteration.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "framework/res/PackageBundleStream.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"
#include "tools/BundleScrambler.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kSize = 1 << 20;

// Packs as the content builder does and reads back through the bundle stream.
class Scramble final : public content_tools::BundleScrambler, public host::IDecryptionServices {
 public:
  // The offset is the count of units NameUnits yields for the bundle name, so it varies with the
  // name and not with the file's contents.
  std::uint64_t LoadFromFileOffset(const host::DecryptFileInfo& i) override {
    return fw::BundleScramble::NameUnits(i.BundleName).size();
  }
  std::vector<std::uint8_t> LoadFromMemory(const host::DecryptFileInfo&) override { return {}; }
  std::unique_ptr<host::FileStream> LoadFromStream(const host::DecryptFileInfo& i) override {
    return std::make_unique<fw::PackageBundleStream>(i.FilePath, i.BundleName);
  }
  std::uint32_t GetManagedReadBufferSize() override { return 0; }
};

// Everything sits under one temp folder named after the process id, so benchmark processes running
// at the same time don't share files.
struct Setup {
  fs::path dir;
  fs::path plainFile;
  host::ResourcePackage* package = nullptr;
  Setup() {
    dir = fs::temp_directory_path() / ("dg-asset-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string bytes(kSize, '\0');
    // The fixed seed gives the same bytes on every run, and both files are written from this one
    // string.
    std::mt19937 rng(7);
    for (char& c : bytes) c = static_cast<char>(rng());
    fs::create_directories(dir / "content/Assets/Res/Textures");
    // The temporary stream closes at the end of the statement, so the texture is fully on disk
    // before BuildPackage reads the folder.
    std::ofstream(dir / "content/Assets/Res/Textures/Big.png", std::ios::binary) << bytes;
    plainFile = dir / "plain.png";
    std::ofstream(plainFile, std::ios::binary) << bytes;
    // BuildPackage gets only a pointer to this local, which must live until that call returns;
    // reading uses a separate shared instance.
    Scramble scramble;
    host::BuildOptions o;
    o.Encryption = &scramble;
    host::BuildPackage((dir / "content").string(), (dir / "install/DefaultPackage").string(), o);
    host::AssetSystem::Initialize();
    package = &host::AssetSystem::CreatePackage("DefaultPackage");
    host::InitializeParameters p;
    p.InstallRoot = (dir / "install").string();
    p.DecryptionServices = std::make_shared<Scramble>();
    package->InitializeAsync(p)->WaitForCompletion();
  }
  ~Setup() { fs::remove_all(dir); }
};

// Built on the first call and kept until exit. Both benchmarks call it before their timed loops,
// so packing and initialization are not measured.
Setup& S() {
  static Setup s;
  return s;
}

void BM_LoadTextureFromScrambledBundle(benchmark::State& state) {
  host::ResourcePackage& p = *S().package;
  for (auto _ : state) {
    auto h = p.LoadAssetSync("Assets/Res/Textures/Big.png", host::AssetType::Texture);
    if (h->Status() != host::EOperationStatus::Succeed) state.SkipWithError(h->Error().c_str());
    benchmark::DoNotOptimize(h->AssetObject()->Bytes().data());
    // The handle must be released before the unload, or the texture would still be in use and the
    // next iteration might not read the bundle again.
    h.reset();
    p.UnloadUnusedAssets();
  }
  // Widened to 64 bits before multiplying: 4,096 iterations of 1,048,576 bytes already make
  // 4,294,967,296, more than 32 bits hold.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_LoadTextureFromScrambledBundle);

void BM_ReadPlainFile(benchmark::State& state) {
  std::string path = S().plainFile.string();
  for (auto _ : state) {
    // The vector is created inside the loop, so its allocation and release count in the time.
    std::vector<std::uint8_t> bytes = host::ReadFileBytes(path);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_ReadPlainFile);

}  // namespace

BENCHMARK_MAIN();
