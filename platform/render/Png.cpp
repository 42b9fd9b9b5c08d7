/*
 * Converts between encoded images and textures by way of 32-bit SDL surfaces. Loading a file ends
 * in the pointer overload of DecodeImage, and saving one goes through EncodePng, which collects
 * the bytes in memory. Both directions flip the rows, because surfaces and textures store them in
 * opposite order.
 */
#include "platform/render/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>

#include <fmt/format.h>

namespace host {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::shared_ptr<Texture> DecodeImage(const std::uint8_t* bytes, std::size_t size, const std::string& what) {
  if (bytes == nullptr || size == 0) throw RenderError(fmt::format("image \"{}\" is empty", what));
  // The stream reads the caller's bytes in place, so they must stay valid until decoding is done.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  // The 1 hands the stream to SDL_image, which closes it even when decoding fails.
  SurfacePtr loaded(IMG_Load_RW(rw, 1));
  if (!loaded) throw RenderError(fmt::format("image \"{}\" cannot be decoded: {}", what, IMG_GetError()));
  // RGBA32 means the bytes lie in memory as r, g, b, a on either endianness, which lets rows be
  // copied whole below.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw RenderError(fmt::format("image \"{}\" cannot be converted: {}", what, SDL_GetError()));
  auto tex = std::make_shared<Texture>(rgba->w, rgba->h, TextureFormat::RGBA32);
  tex->name = what;
  // Surfaces run top row first; textures bottom row first.
  std::uint8_t* dst = tex->MutableData();
  // Rows are copied one by one because a surface's pitch may be larger than width * 4. With height
  // 3, surface row 0 lands in texture row 2.
  for (int y = 0; y < rgba->h; ++y) {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
    std::memcpy(dst + static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w * 4, src, static_cast<std::size_t>(rgba->w) * 4);
  }
  tex->MarkChanged({0, 0, tex->width(), tex->height()});
  return tex;
}

std::shared_ptr<Texture> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  return DecodeImage(bytes.data(), bytes.size(), what);
}

// An empty file opens without error and is then rejected by DecodeImage as an empty image, under
// its path.
std::shared_ptr<Texture> LoadImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RenderError(fmt::format("image file \"{}\" cannot be opened", path));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeImage(bytes, path);
}

namespace {

// Texture row 0 goes to the last surface row, undoing the flip made when decoding.
SurfacePtr ToSurface(const Texture& texture) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, texture.width(), texture.height(), 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) throw RenderError(fmt::format("no surface for \"{}\": {}", texture.name, SDL_GetError()));
  for (int y = 0; y < texture.height(); ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(texture.height() - 1 - y) * s->pitch;
    if (texture.format() == TextureFormat::RGBA32) {
      std::memcpy(row, texture.Data() + static_cast<std::size_t>(y) * texture.width() * 4,
                  static_cast<std::size_t>(texture.width()) * 4);
    } else {
      // Other formats have no four-byte texels to copy, so each pixel is expanded through
      // GetPixel32.
      for (int x = 0; x < texture.width(); ++x) {
        Color32 c = texture.GetPixel32(x, y);
        std::memcpy(row + x * 4, &c, 4);
      }
    }
  }
  return s;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Texture& texture) {
  SurfacePtr s = ToSurface(texture);
  std::vector<std::uint8_t> out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) throw RenderError("no stream for PNG encoding");
  // The callbacks are captureless lambdas used as C function pointers, so they reach the output
  // vector through this field. The vector must outlive the stream.
  rw->hidden.unknown.data1 = &out;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  // The stream can only append: seeking reports failure and reading yields nothing.
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* b = static_cast<const std::uint8_t*>(p);
    v->insert(v->end(), b, b + size * num);
    // SDL expects the number of objects written, not bytes: size 4 and num 3 append 12 bytes and
    // return 3.
    return num;
  };
  // Frees only the stream object; the vector belongs to EncodePng.
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  if (IMG_SavePNG_RW(s.get(), rw, 1) != 0) {
    throw RenderError(fmt::format("texture \"{}\" cannot be encoded as PNG: {}", texture.name, IMG_GetError()));
  }
  return out;
}

void SavePng(const Texture& texture, const std::string& path) {
  // Encoding comes before opening, since opening truncates: if encoding throws, an existing file
  // keeps its contents.
  std::vector<std::uint8_t> bytes = EncodePng(texture);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw RenderError(fmt::format("PNG file \"{}\" cannot be written", path));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw RenderError(fmt::format("PNG file \"{}\" cannot be written", path));
}

}  // namespace host
