// contentgen: turns the descriptions under <content> (levels, colour-fill pictures, items, the
// palette) into the generated half of the package under <out>/Assets/Res, the tables that list
// it and <out>/contact_sheet.png, and runs the game data's checks over what it wrote. <out> is
// replaced only by a complete, checked folder that carries the completion mark.
//
//   contentgen --content <folder> --out <folder> [--stamp <file>] [--art-sheet 1]

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/gen/Generator.h"

int main(int argc, char** argv) {
  std::string content, out, stamp;
  bool artSheet = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view arg = argv[i];
    if (arg == "--content") {
      content = argv[i + 1];
    } else if (arg == "--out") {
      out = argv[i + 1];
    } else if (arg == "--art-sheet") {
      artSheet = std::string_view(argv[i + 1]) == "1";
    } else if (arg == "--stamp") {
      stamp = argv[i + 1];
    } else {
      std::fprintf(stderr, "contentgen: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (content.empty() || out.empty()) {
    std::fprintf(stderr, "usage: contentgen --content <folder> --out <folder> [--stamp <file>]\n");
    return 2;
  }
  auto t0 = std::chrono::steady_clock::now();
  try {
    content_tools::GenerateResult r = content_tools::Generate(content, out, artSheet);
    for (const std::string& w : r.warnings) std::fprintf(stderr, "contentgen: warning: %s\n", w.c_str());
    if (r.drafts > 0) std::printf("contentgen: %d drafts checked, not shipped\n", r.drafts);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("contentgen: %d line levels, %d colour-fill pictures, %zu files in %.2f s -> %s\n", r.lineLevels,
                r.fillPictures, r.keys.size(), s, out.c_str());
    if (!stamp.empty()) std::ofstream(stamp) << s << "\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
