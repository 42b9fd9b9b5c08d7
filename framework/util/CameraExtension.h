#pragma once

// A camera's picture as a readable texture, and the scene's ambient light colour from an HTML
// colour text.
// Sections: CaptureBackendScope · CameraExtension · LightmapExtension.

#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

namespace fw {

// Lends a drawing device to CaptureCamera for the scope's life; scopes nest, and the innermost
// live one is used. Must not outlive the back end it names. (A raw pointer installed by hand was
// rejected: it would dangle once the back end went.)
class CaptureBackendScope {
 public:
  explicit CaptureBackendScope(host::RenderBackend& backend);
  ~CaptureBackendScope();
  CaptureBackendScope(const CaptureBackendScope&) = delete;
  CaptureBackendScope& operator=(const CaptureBackendScope&) = delete;

 private:
  host::RenderBackend* previous_;
};

// Stateless apart from the lent back end; main thread only.
struct CameraExtension {
  // A new texture (RGB, opaque) holding the camera's picture inside `rect`, in screen pixels
  // with the origin at the bottom left; its size is the rect's with fractions dropped. The
  // camera renders once into a screen-sized render texture through the lent back end. The
  // camera's own target and the active render texture are as before afterwards.
  // nullptr for an absent camera; std::invalid_argument for a rect under one pixel;
  // std::runtime_error when no back end is lent.
  static std::shared_ptr<host::Texture> CaptureCamera(host::Camera* camera, const host::Rect& rect);
  // The same through the given back end.
  static std::shared_ptr<host::Texture> CaptureCamera(host::Camera* camera, const host::Rect& rect,
                                                      host::RenderBackend& backend);
  // Demonstration: captures the main camera over the whole screen and prints the texture.
  static void Example();
};

// Stateless. The host has no baked lightmaps; its scene lighting is the ambient colour.
struct LightmapExtension {
  // Ambient colour = HtmlStringToColor(text): opaque black when the text is not a colour.
  static void SetAmbientLightHTMLStringColor(std::string_view htmlStringColor);
};

}  // namespace fw
