#pragma once

// PNG (and other image formats SDL_image reads) to and from textures. Errors are RenderError
// naming the file or the failing step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace host {

// Decodes an image in memory; `what` names it in errors (a path or asset key).
std::shared_ptr<Texture> DecodeImage(const std::uint8_t* bytes, std::size_t size, const std::string& what);
std::shared_ptr<Texture> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& what);
std::shared_ptr<Texture> LoadImageFile(const std::string& path);

// Encodes as PNG; single-channel textures are written as RGBA after their read rule.
std::vector<std::uint8_t> EncodePng(const Texture& texture);
void SavePng(const Texture& texture, const std::string& path);

}  // namespace host
