#pragma once

// Words drawn into the art (rating sprites, labels of the contact sheet), in DejaVu Sans.

#include <string>

#include "tools/gen/Image.h"

namespace content_tools {

// The text's pixels, tightly sized; std::runtime_error when the font cannot be opened.
Image RenderText(const std::string& text, int pixelSize, bool bold, Rgba color);
// The same text with an outline of `outline` pixels around it.
Image RenderOutlined(const std::string& text, int pixelSize, Rgba color, Rgba outlineColor, int outline);

// Closes the fonts opened so far (the end of a run).
void CloseFonts();

}  // namespace content_tools
