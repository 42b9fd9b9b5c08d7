// contentbuilder: packs <content>/Assets/Res into the package folder the game reads in offline
// mode (and a content server serves in host mode). --content may be given more than once (the
// hand-made content and the generated content go into one package). A --generated folder is
// packed only when it carries the generator's completion mark, and nothing is packed unless the
// game's table checks pass over everything the package would hold, so a half-written or broken
// generation never reaches a player.
//
//   contentbuilder --content <folder> [--content <folder>...] [--generated <folder>...]
//                  --out <package folder> [--package <name>] [--version <v>] [--plain]
// Bundles are scrambled with the framework's bundle scrambling unless --plain is given.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/PackageBuilder.h"
#include "tools/BundleScrambler.h"
#include "tools/gen/Generator.h"
#include "tools/gen/Validate.h"

namespace {

using content_tools::BundleScrambler;

int Usage(const char* why) {
  std::fprintf(stderr,
               "contentbuilder: %s\nusage: contentbuilder --content <folder> [--generated <folder>] --out <package folder> "
               "[--package <name>] [--version <v>] [--plain]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> contents, generated;
  std::string out;
  host::BuildOptions options;
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--content" || arg == "--generated") {
      std::string c;
      ok = value(c);
      contents.push_back(c);
      if (arg == "--generated") generated.push_back(c);
    } else if (arg == "--out")
      ok = value(out);
    else if (arg == "--package")
      ok = value(options.PackageName);
    else if (arg == "--version")
      ok = value(options.PackageVersion);
    else if (arg == "--plain")
      plain = true;
    else
      return Usage(("unknown argument " + std::string(arg)).c_str());
    if (!ok) return Usage(("missing value after " + std::string(arg)).c_str());
  }
  if (contents.empty() || out.empty()) return Usage("--content and --out are required");
  BundleScrambler scrambler;
  if (!plain) options.Encryption = &scrambler;
  for (const std::string& g : generated) {
    if (!std::filesystem::exists(std::filesystem::path(g) / content_tools::kCompleteMark)) {
      std::fprintf(stderr,
                   "contentbuilder: %s has no %s: the generation that wrote it did not finish; nothing was packed. "
                   "Run the build (or contentgen) again and pack once it succeeds.\n",
                   g.c_str(), content_tools::kCompleteMark);
      return 1;
    }
  }
  std::vector<std::string> problems = content_tools::ValidateContent(contents);
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "contentbuilder: %s\n", p.c_str());
    std::fprintf(stderr, "contentbuilder: the game's table checks refuse this content; nothing was packed\n");
    return 1;
  }
  try {
    host::PackageManifest m = host::BuildPackage(contents, out, options);
    std::size_t assets = 0;
    for (const auto& b : m.Bundles) assets += b.Assets.size();
    std::printf("contentbuilder: %s %s: %zu bundles, %zu assets -> %s\n", m.PackageName.c_str(),
                m.PackageVersion.c_str(), m.Bundles.size(), assets, out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentbuilder: %s\n", e.what());
    return 1;
  }
  return 0;
}
