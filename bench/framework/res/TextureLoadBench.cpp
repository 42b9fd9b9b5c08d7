// Loading a 1 MB texture from a scrambled bundle of the package (read, unscramble, decode)
// against loading the same PNG bytes from a plain file (read, decode).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "framework/res/PackageRes.h"
#include "framework/res/Res.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/render/Png.h"

namespace {

namespace fs = std::filesystem;

// Prepares one noise image in two forms, a plain PNG file and an asset inside a scrambled package,
// and times loading each. The fixture is built once, on the first call of Get, which both
// benchmarks make before their loop, so the building is not timed. It writes the files, builds the
// package from the content folder, then opens that package in offline mode and creates the loader.
// The difference between the two results is the cost of the package route over plain reading and
// decoding.
struct Fixture {
  fs::path dir;
  fs::path plainFile;
  std::shared_ptr<fw::IRes> res;

  Fixture() {
    // The process id keeps two runs at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("dg-res-texbench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path content = dir / "content";
    fs::create_directories(content / "Assets" / "Res" / "Tex");
    // Noise compresses badly, so a 512 x 512 RGBA texture gives a PNG of about 1 MB.
    host::Texture texture(512, 512);
    // A fixed seed gives the same pixels, and so the same amount of decoding, in each run.
    std::mt19937 random(7);
    std::vector<host::Color32> pixels(512 * 512);
    for (auto& p : pixels) {
      const auto v = random();
      // One draw fills three channels from its low bytes: 0x00C08040 gives red 0x40, green 0x80
      // and blue 0xC0.
      p = host::Color32(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                        static_cast<std::uint8_t>(v >> 16), 255);
    }
    texture.SetPixels32(pixels);
    const auto png = host::EncodePng(texture);
    plainFile = dir / "plain.png";
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything reads it.
    std::ofstream(plainFile, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
    std::ofstream(content / "Assets" / "Res" / "Tex" / "Noise.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    fw::PackageRes::FileStreamEncryption scrambler;
    host::BuildOptions options;
    // The options hold only a pointer, so the scrambler has to live until the package is built.
    options.Encryption = &scrambler;
    host::BuildPackage(content.string(), (dir / "install" / "DefaultPackage").string(), options);
    host::AssetSettings::Current().PlayMode = host::EPlayMode::OfflinePlayMode;
    host::AssetSettings::Current().InstallRoot = (dir / "install").string();
    host::AssetSystem::Initialize();
    auto& package = host::AssetSystem::CreatePackage("DefaultPackage");
    host::AssetSystem::SetDefaultPackage(package);
    host::InitializeParameters parameters;
    parameters.PlayMode = host::EPlayMode::OfflinePlayMode;
    // Must undo what the scrambler did at build time; the two have to be changed together.
    parameters.DecryptionServices = std::make_shared<fw::PackageRes::Decryption>();
    package.InitializeAsync(parameters)->WaitForCompletion();
    res = fw::Res::Create();
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_TextureFromScrambledBundle(benchmark::State& state) {
  auto& f = Get();
  auto* package = host::AssetSystem::GetDefaultPackage();
  for (auto _ : state) {
    auto texture = f.res->LoadAssetSync<host::Texture>("Assets/Res/Tex/Noise.png");
    benchmark::DoNotOptimize(texture);
    // Gives up our reference first, because a texture still held here would count as used in the
    // unload below.
    texture.reset();
    package->UnloadUnusedAssets();  // the next load reads the bundle file again
  }
}
BENCHMARK(BM_TextureFromScrambledBundle)->Unit(benchmark::kMillisecond);

void BM_TextureFromPlainFile(benchmark::State& state) {
  auto& f = Get();
  for (auto _ : state) {
    auto texture = host::LoadImageFile(f.plainFile.string());
    benchmark::DoNotOptimize(texture);
  }
}
BENCHMARK(BM_TextureFromPlainFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
