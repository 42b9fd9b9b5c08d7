#pragma once

// Words drawn into the art (rating sprites, labels of the contact sheet), in DejaVu Sans with the
// game's Chinese fallback face for what DejaVu lacks.

#include <string>
#include <vector>

#include "tools/gen/Image.h"

namespace content_tools {

// The text's pixels, tightly sized; std::runtime_error when the font cannot be opened.
Image RenderText(const std::string& text, int pixelSize, bool bold, Rgba color);
// The same text with an outline of `outline` pixels around it.
Image RenderOutlined(const std::string& text, int pixelSize, Rgba color, Rgba outlineColor, int outline);

// The characters of `text` (UTF-8) that neither of the game's faces can draw; std::runtime_error
// for text that is not UTF-8.
std::vector<char32_t> MissingGlyphs(const std::string& text);
// "U+1F600".
std::string CodePointName(char32_t c);

// Closes the fonts opened so far (the end of a run).
void CloseFonts();

}  // namespace content_tools
