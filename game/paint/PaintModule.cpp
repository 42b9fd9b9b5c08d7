/*
 * Teaches the asset codec to build materials and render textures from JSON text assets, and
 * registers the painting types with the framework. The decoders throw on a malformed asset instead
 * of guessing, so a mistake in a template's data shows up when the asset is decoded.
 */
#include "game/paint/PaintModule.h"

#include <memory>
#include <stdexcept>

#include "framework/res/AssetCodec.h"
#include "framework/res/PrefabLoader.h"
#include "framework/util/Json.h"
#include "game/data/GameDataModule.h"
#include "game/data/ReferenceCollector.h"
#include "game/paint/DrawScene.h"
#include "game/paint/FillColorFinish.h"
#include "game/paint/LineLevelHandlers.h"
#include "platform/render/Material.h"
#include "platform/render/RenderKinds.h"

namespace game {

namespace {

host::FieldValue Read(const host::AssetData& d) {
  if (d.Type() != host::AssetType::Text) throw std::runtime_error("not a JSON text asset");
  return fw::PrefabLoader::ToFieldValue(fw::ParseJson(d.Text()));
}

// "kind" is looked up ahead of the loop because the constructor needs it, so it may stand anywhere
// in the object. An unknown member is an error, which catches a misspelt name that would otherwise
// leave a property unset.
std::shared_ptr<host::Material> DecodeMaterial(const host::AssetData& d) {
  const host::FieldValue v = Read(d);
  const host::FieldValue* kind = v.Find("kind");
  if (kind == nullptr) throw std::runtime_error("a material needs a \"kind\"");
  auto m = std::make_shared<host::Material>(kind->AsString());
  m->name = d.Name();
  for (const auto& member : v.AsObject()) {
    if (member.key == "kind") continue;
    if (member.key == "color") {
      m->SetColor(member.value.AsColor());
    } else if (member.key == "floats") {
      for (const auto& f : member.value.AsObject()) m->SetFloat(f.key, f.value.AsFloat());
    } else if (member.key == "vectors") {
      for (const auto& f : member.value.AsObject()) m->SetVector(f.key, f.value.AsVector4());
    } else if (member.key == "textures") {
      auto resolve = fw::AssetCodec::PackageResolver();
      for (const auto& f : member.value.AsObject()) {
        // The resolver returns an untyped pointer; the static cast relies on having asked it for
        // host::Texture by type.
        auto texture = std::static_pointer_cast<host::Texture>(resolve(f.value.AsString(), typeid(host::Texture)));
        if (!texture) throw std::runtime_error("texture " + f.value.AsString() + " of \"" + f.key + "\" is not a texture");
        m->SetTexture(f.key, texture);
      }
    } else {
      throw std::runtime_error("unknown material member \"" + member.key + "\"");
    }
  }
  return m;
}

// Width and height are required, while a missing format means RGBA32. The size is checked before
// the texture is built, so zero or a negative number fails with a clear message.
std::shared_ptr<host::RenderTexture> DecodeRenderTexture(const host::AssetData& d) {
  const host::FieldValue v = Read(d);
  const host::FieldValue *w = v.Find("width"), *h = v.Find("height"), *f = v.Find("format");
  if (w == nullptr || h == nullptr) throw std::runtime_error("a render texture needs \"width\" and \"height\"");
  host::TextureFormat format = host::TextureFormat::RGBA32;
  if (f != nullptr) {
    format = f->AsEnum<host::TextureFormat>(
        {{"RGBA32", host::TextureFormat::RGBA32}, {"R8", host::TextureFormat::R8}, {"Alpha8", host::TextureFormat::Alpha8}});
  }
  if (w->AsInt() <= 0 || h->AsInt() <= 0) throw std::runtime_error("a render texture's size must be positive");
  auto rt = std::make_shared<host::RenderTexture>(w->AsInt(), h->AsInt(), format);
  rt->name = d.Name();
  return rt;
}

}  // namespace

void RegisterPaintAssetTypes() {
  host::RegisterRenderKinds();
  RegisterGameDataComponentKinds();
  fw::AssetCodec::Register<host::Material>(DecodeMaterial);
  fw::AssetCodec::Register<host::RenderTexture>(DecodeRenderTexture);
  // These names let a reference collector's data refer to the two types; the codec entries above
  // only cover decoding them.
  ReferenceCollector::RegisterObjectType<host::Material>("Material");
  ReferenceCollector::RegisterObjectType<host::RenderTexture>("RenderTexture");
}

// The order of the calls is the order of the handlers, so the colour-fill's types must stay ahead
// of the line level's.
void AddPaintTypes(fw::TypeList& list) {
  list.Add<DrawState>();
  AddFillColorTypes(list);
  AddLineLevelTypes(list);
}

}  // namespace game
