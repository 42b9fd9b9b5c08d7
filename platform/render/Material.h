#pragma once

// Materials: a kind with named properties. What a kind draws is C++ code (a MaterialRule)
// registered under the kind's name; the built-in kinds are "sprite", "ui", "pen", "paint" and
// "breath". Pixel work SDL2 cannot do (masking, tinting by pattern, stamping) runs on the CPU
// into textures that are redone only where their inputs changed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace host {

class Material;

// Property names resolved once to ids, as a host's shader property ids.
struct Shader {
  static int PropertyToID(std::string_view name);
  static const std::string& IdToName(int id);
};

// A textured quad as a renderer asks for it: corners in target pixels with their texture
// coordinates and colour already set.
struct QuadRequest {
  SortKey key;
  Vertex corners[4];
  std::shared_ptr<const Texture> texture;
  float time = 0.0f;  // seconds since start-up, for animated kinds
  std::optional<ClipRect> clip;
};

// The drawing rule of one material kind; shared by every material of that kind, stateless
// (per-material caches live in the material's rule state).
class MaterialRule {
 public:
  virtual ~MaterialRule() = default;
  // Emits what a quad drawn with `m` looks like. The default draws the texture tinted by the
  // material colour, alpha-blended.
  virtual void EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const;
  // Draws `source` into `target` over `rect` (pixels, x from the left, y from the top edge)
  // on the CPU. The default copies with alpha blending, tinted by the material colour.
  virtual void Stamp(const Material& m, RenderTexture& target, const Rect& rect, const Texture& source) const;
};

class MaterialKinds {
 public:
  // Replaces an existing rule of that name.
  static void Register(std::string kind, std::shared_ptr<const MaterialRule> rule);
  // nullptr for an unknown kind.
  static std::shared_ptr<const MaterialRule> Find(std::string_view kind);
};

// Shared by its users through std::shared_ptr (a renderer's `material` is its own copy, its
// `sharedMaterial` the shared one); textures it refers to are kept alive by it.
class Material {
 public:
  // Raises RenderError "unknown material kind \"<kind>\"" for a kind nobody registered.
  explicit Material(std::string kind);
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& kind() const { return kind_; }
  const MaterialRule& rule() const { return *rule_; }
  std::string name;

  void SetFloat(int id, float v);
  void SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
  float GetFloat(int id, float fallback = 0.0f) const;
  float GetFloat(std::string_view n, float fallback = 0.0f) const { return GetFloat(Shader::PropertyToID(n), fallback); }
  void SetVector(int id, const Vector4& v);
  void SetVector(std::string_view n, const Vector4& v) { SetVector(Shader::PropertyToID(n), v); }
  Vector4 GetVector(int id, const Vector4& fallback = {}) const;
  Vector4 GetVector(std::string_view n, const Vector4& fallback = {}) const {
    return GetVector(Shader::PropertyToID(n), fallback);
  }
  void SetColor(int id, const Color& c);
  void SetColor(std::string_view n, const Color& c) { SetColor(Shader::PropertyToID(n), c); }
  Color GetColor(int id, const Color& fallback = Color::white()) const;
  Color GetColor(std::string_view n, const Color& fallback = Color::white()) const {
    return GetColor(Shader::PropertyToID(n), fallback);
  }
  void SetTexture(int id, std::shared_ptr<const Texture> t);
  void SetTexture(std::string_view n, std::shared_ptr<const Texture> t) { SetTexture(Shader::PropertyToID(n), std::move(t)); }
  std::shared_ptr<const Texture> GetTexture(int id) const;
  std::shared_ptr<const Texture> GetTexture(std::string_view n) const { return GetTexture(Shader::PropertyToID(n)); }
  bool HasProperty(std::string_view n) const;

  // Shader keywords switch a kind's drawing rule between variants ("UNDERLAY_ON", ...).
  // Names are case-sensitive; enabling twice or disabling an absent keyword changes nothing.
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // The enabled keywords in the order they were enabled.
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }

  // "_Color" and "_MainTex".
  Color color() const { return GetColor(ColorId()); }
  void SetColor(const Color& c) { SetColor(ColorId(), c); }
  std::shared_ptr<const Texture> mainTexture() const { return GetTexture(MainTexId()); }
  void SetMainTexture(std::shared_ptr<const Texture> t) { SetTexture(MainTexId(), std::move(t)); }
  // Tiling and offset of a texture property live in the vector "<name>_ST" (x, y tiling;
  // z, w offset).
  void SetTextureScale(std::string_view n, Vector2 scale);
  void SetTextureOffset(std::string_view n, Vector2 offset);
  Vector2 GetTextureScale(std::string_view n) const;
  Vector2 GetTextureOffset(std::string_view n) const;

  // Bumped by every property or keyword change.
  std::uint64_t version() const { return version_; }

  // A rule's cache for this material (the rule decides its type).
  template <typename T>
  T& RuleState() const {
    if (!ruleState_) ruleState_ = std::make_shared<T>();
    return *static_cast<T*>(ruleState_.get());
  }

  static int ColorId();
  static int MainTexId();

 private:
  std::string kind_;
  std::shared_ptr<const MaterialRule> rule_;
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, Vector4> vectors_;
  std::unordered_map<int, Color> colors_;
  std::unordered_map<int, std::shared_ptr<const Texture>> textures_;
  std::vector<std::string> keywords_;  // a handful per material: a scan beats a set
  std::uint64_t version_ = 1;
  mutable std::shared_ptr<void> ruleState_;
};

using MaterialPtr = std::shared_ptr<Material>;

// CPU drawing into render textures, as a host's immediate drawing calls.
struct Graphics {
  // Draws `source` with `material` into `target` over `rect` (pixels, y from the top edge).
  static void DrawTexture(RenderTexture& target, const Rect& rect, const Texture& source, const Material& material);
  // Copies `source` into `target`, scaled to fill it (point sampling); with a material its
  // Stamp rule draws the copy instead.
  static void Blit(const Texture& source, RenderTexture& target, const Material* material = nullptr);
};

}  // namespace host
