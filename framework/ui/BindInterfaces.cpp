#include "framework/ui/BindInterfaces.h"

#include "framework/ui/UIErrors.h"

namespace fw {

void IBindContainer::LoadSpriteForBind(const std::string& path, std::function<void(host::SpritePtr)>) {
  throw NullReferenceError("the bind container is no view and cannot load the picture \"" + path + "\"");
}

void IBindContainer::LoadTextureForBind(const std::string& path,
                                        std::function<void(std::shared_ptr<const host::Texture>)>) {
  throw NullReferenceError("the bind container is no view and cannot load the texture \"" + path + "\"");
}

}  // namespace fw
