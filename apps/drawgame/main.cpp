#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct Options {
  bool headless = false;
  int frames = -1;
  std::string screenshot;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames" && i + 1 < argc) {
      std::string_view n = argv[++i];
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), options.frames);
      if (ec != std::errc{} || end != n.data() + n.size() || options.frames < 0) {
        std::fprintf(stderr, "drawgame: --frames needs a whole number, got \"%s\"\n", argv[i]);
        return false;
      }
    } else if (arg == "--screenshot" && i + 1 < argc) {
      options.screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "drawgame: unknown argument \"%s\"\n", argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: drawgame [--headless] [--frames N] [--screenshot out.png]\n");
    return 2;
  }
  std::printf("drawgame\n");
  return 0;
}
