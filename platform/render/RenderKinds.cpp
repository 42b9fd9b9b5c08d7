/*
 * Builds one table per drawing component that maps a template's field names to small setters, and
 * hands each table to ComponentRegistry under the kind's name. A setter converts the FieldValue it
 * is given and writes the result straight into the component; asset fields are looked up through
 * the TemplateContext first. SpriteRenderer and ParticleSystem take their common setters from
 * AddRendererFields, while the other kinds list all of theirs. Bad names and numbers found here
 * are raised as FieldError. RegisterRenderKinds is the way in and does the work once per process.
 */
#include "platform/render/RenderKinds.h"

#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace host {

namespace {

// Render errors (an unknown sorting layer, say) reach the template's message as field errors.
template <typename F>
auto AsField(F&& f) {
  // Returning f() works for a void callable too, so one helper serves both the setter that returns
  // nothing and the lookups that return an id. Exceptions other than RenderError pass through
  // unchanged.
  try {
    return f();
  } catch (const RenderError& e) {
    throw FieldError(e.what());
  }
}

// Takes either a ready-made bit mask or an array of layer names, where layer n sets bit n: names
// on layers 0 and 3 give 1 | 8 = 9. A repeated name changes nothing, and an empty array gives 0, a
// mask without layers.
int LayerMaskOf(const FieldValue& v) {
  if (!v.IsArray()) return v.AsInt();
  int mask = 0;
  for (const FieldValue& name : v.AsArray()) {
    int layer = NameToLayer(name.AsString());
    // An unknown name comes back as a negative number, which must be stopped before the shift
    // below, as shifting by a negative count is undefined.
    if (layer < 0) throw FieldError("unknown layer \"" + name.AsString() + "\"");
    mask |= 1 << layer;
  }
  return mask;
}

// A template because the setters receive the concrete component type T; T needs the setters that
// Renderer offers. Call it on a fresh table before the kind's own fields are added.
template <typename T>
void AddRendererFields(FieldTable<T>& t) {
  t.Add("enabled", [](T& c, const FieldValue& v, TemplateContext&) { c.SetEnabled(v.AsBool()); })
      .Add("sortingOrder", [](T& c, const FieldValue& v, TemplateContext&) { c.SetSortingOrder(v.AsInt()); })
      .Add("sortingLayerName",
           [](T& c, const FieldValue& v, TemplateContext&) { AsField([&] { c.SetSortingLayerName(v.AsString()); }); })
      .Add("material", [](T& c, const FieldValue& v, TemplateContext& ctx) {
        // A lookup that yields null leaves the material alone, so the renderer keeps what it had
        // or makes its kind's default on first use. The other asset fields differ: they store the
        // result even when it is null.
        if (auto m = ctx.Asset<Material>(v)) c.SetSharedMaterial(m);
      });
}

// Each block fills its table completely before moving it into the registry. A new field therefore
// has to be added above that kind's Register call.
void RegisterAll() {
  FieldTable<SpriteRenderer> sr;
  AddRendererFields(sr);
  sr.Add("sprite", [](SpriteRenderer& c, const FieldValue& v, TemplateContext& ctx) { c.sprite = ctx.Asset<Sprite>(v); })
      .Add("color", [](SpriteRenderer& c, const FieldValue& v, TemplateContext&) { c.color = v.AsColor(); })
      .Add("flipX", [](SpriteRenderer& c, const FieldValue& v, TemplateContext&) { c.flipX = v.AsBool(); })
      .Add("flipY", [](SpriteRenderer& c, const FieldValue& v, TemplateContext&) { c.flipY = v.AsBool(); })
      .Add("size", [](SpriteRenderer& c, const FieldValue& v, TemplateContext&) { c.size = v.AsVector2(); })
      .Add("drawMode",
           [](SpriteRenderer& c, const FieldValue& v, TemplateContext&) {
             // These pairs are the names a template can use; a new SpriteDrawMode value also needs
             // an entry here.
             c.drawMode = v.AsEnum<SpriteDrawMode>({{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}});
           })
      .Add("maskInteraction", [](SpriteRenderer& c, const FieldValue& v, TemplateContext&) {
        c.maskInteraction = v.AsEnum<SpriteMaskInteraction>({{"None", SpriteMaskInteraction::None},
                                                             {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
                                                             {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask}});
      });
  ComponentRegistry::Register("SpriteRenderer", std::move(sr));

  // SpriteMask does not share the renderer fields, so it lists "enabled" itself. Its range is
  // stored as layer ids though templates give names, so the layers must have been added before the
  // template is applied.
  FieldTable<SpriteMask> mask;
  mask.Add("enabled", [](SpriteMask& c, const FieldValue& v, TemplateContext&) { c.SetEnabled(v.AsBool()); })
      .Add("sprite", [](SpriteMask& c, const FieldValue& v, TemplateContext& ctx) { c.sprite = ctx.Asset<Sprite>(v); })
      .Add("alphaCutoff", [](SpriteMask& c, const FieldValue& v, TemplateContext&) { c.alphaCutoff = v.AsFloat(); })
      .Add("isCustomRangeActive",
           [](SpriteMask& c, const FieldValue& v, TemplateContext&) { c.isCustomRangeActive = v.AsBool(); })
      .Add("frontSortingOrder", [](SpriteMask& c, const FieldValue& v, TemplateContext&) { c.frontSortingOrder = v.AsInt(); })
      .Add("backSortingOrder", [](SpriteMask& c, const FieldValue& v, TemplateContext&) { c.backSortingOrder = v.AsInt(); })
      .Add("frontSortingLayerName",
           [](SpriteMask& c, const FieldValue& v, TemplateContext&) {
             // The lookup finishes before the assignment, so an unknown name throws and leaves the
             // former id in place.
             c.frontSortingLayerID = AsField([&] { return SortingLayers::NameToID(v.AsString()); });
           })
      .Add("backSortingLayerName", [](SpriteMask& c, const FieldValue& v, TemplateContext&) {
        c.backSortingLayerID = AsField([&] { return SortingLayers::NameToID(v.AsString()); });
      });
  ComponentRegistry::Register("SpriteMask", std::move(mask));

  FieldTable<Camera> cam;
  cam.Add("enabled", [](Camera& c, const FieldValue& v, TemplateContext&) { c.SetEnabled(v.AsBool()); })
      .Add("orthographic", [](Camera& c, const FieldValue& v, TemplateContext&) { c.orthographic = v.AsBool(); })
      .Add("orthographicSize", [](Camera& c, const FieldValue& v, TemplateContext&) { c.orthographicSize = v.AsFloat(); })
      .Add("backgroundColor", [](Camera& c, const FieldValue& v, TemplateContext&) { c.backgroundColor = v.AsColor(); })
      .Add("depth", [](Camera& c, const FieldValue& v, TemplateContext&) { c.depth = v.AsFloat(); })
      .Add("cullingMask", [](Camera& c, const FieldValue& v, TemplateContext&) { c.cullingMask = LayerMaskOf(v); })
      .Add("clearFlags",
           [](Camera& c, const FieldValue& v, TemplateContext&) {
             c.clearFlags = v.AsEnum<CameraClearFlags>({{"SolidColor", CameraClearFlags::SolidColor},
                                                        {"Depth", CameraClearFlags::Depth},
                                                        {"Nothing", CameraClearFlags::Nothing}});
           })
      .Add("targetTexture", [](Camera& c, const FieldValue& v, TemplateContext& ctx) {
        // A null texture makes the camera draw to the screen, as SceneRenderer picks the target
        // from this pointer.
        c.targetTexture = ctx.Asset<RenderTexture>(v);
      });
  ComponentRegistry::Register("Camera", std::move(cam));

  // The three colliders repeat "enabled", "offset" and "isTrigger", since each setter is typed to
  // its own component; a change to one of these fields belongs in all three tables.
  FieldTable<BoxCollider2D> box;
  box.Add("enabled", [](BoxCollider2D& c, const FieldValue& v, TemplateContext&) { c.SetEnabled(v.AsBool()); })
      .Add("offset", [](BoxCollider2D& c, const FieldValue& v, TemplateContext&) { c.offset = v.AsVector2(); })
      .Add("isTrigger", [](BoxCollider2D& c, const FieldValue& v, TemplateContext&) { c.isTrigger = v.AsBool(); })
      .Add("size", [](BoxCollider2D& c, const FieldValue& v, TemplateContext&) { c.size = v.AsVector2(); });
  ComponentRegistry::Register("BoxCollider2D", std::move(box));

  FieldTable<CircleCollider2D> circle;
  circle.Add("enabled", [](CircleCollider2D& c, const FieldValue& v, TemplateContext&) { c.SetEnabled(v.AsBool()); })
      .Add("offset", [](CircleCollider2D& c, const FieldValue& v, TemplateContext&) { c.offset = v.AsVector2(); })
      .Add("isTrigger", [](CircleCollider2D& c, const FieldValue& v, TemplateContext&) { c.isTrigger = v.AsBool(); })
      .Add("radius", [](CircleCollider2D& c, const FieldValue& v, TemplateContext&) { c.radius = v.AsFloat(); });
  ComponentRegistry::Register("CircleCollider2D", std::move(circle));

  FieldTable<PolygonCollider2D> poly;
  poly.Add("enabled", [](PolygonCollider2D& c, const FieldValue& v, TemplateContext&) { c.SetEnabled(v.AsBool()); })
      .Add("offset", [](PolygonCollider2D& c, const FieldValue& v, TemplateContext&) { c.offset = v.AsVector2(); })
      .Add("isTrigger", [](PolygonCollider2D& c, const FieldValue& v, TemplateContext&) { c.isTrigger = v.AsBool(); })
      .Add("points", [](PolygonCollider2D& c, const FieldValue& v, TemplateContext&) {
        // Cleared first so that the template's list replaces the points the component already has
        // instead of extending them. An empty array leaves no points.
        c.points.clear();
        for (const FieldValue& p : v.AsArray()) c.points.push_back(p.AsVector2());
      });
  ComponentRegistry::Register("PolygonCollider2D", std::move(poly));

  FieldTable<ParticleSystem> ps;
  AddRendererFields(ps);
  ps.Add("startLifetime", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.startLifetime = v.AsFloat(); })
      .Add("startSpeed", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.startSpeed = v.AsFloat(); })
      .Add("startSize", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.startSize = v.AsFloat(); })
      .Add("startColor", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.startColor = v.AsColor(); })
      .Add("gravity", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.gravity = v.AsFloat(); })
      .Add("burstCount", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.burstCount = v.AsInt(); })
      .Add("maxParticles", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.maxParticles = v.AsInt(); })
      .Add("playOnAwake", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) { c.playOnAwake = v.AsBool(); })
      .Add("seed", [](ParticleSystem& c, const FieldValue& v, TemplateContext&) {
        // Read as 64 bits because the upper half of the seed range does not fit a signed 32-bit
        // int: 3000000000 is a valid seed but exceeds 2147483647.
        const std::int64_t seed = v.AsInt64();
        // Checked before the cast, which would wrap silently: -1 would become 4294967295 and
        // 4294967296 would become 0. Both ends of the range are accepted.
        if (seed < 0 || seed > 0xFFFFFFFFll) throw FieldError("expected a seed from 0 to 4294967295, got " + v.Describe());
        c.seed = static_cast<std::uint32_t>(seed);
      })
      .Add("texture", [](ParticleSystem& c, const FieldValue& v, TemplateContext& ctx) { c.texture = ctx.Asset<Texture>(v); });
  ComponentRegistry::Register("ParticleSystem", std::move(ps));
}

}  // namespace

void RegisterRenderKinds() {
  // A function-local static is initialised once, even with several threads calling, which makes
  // later calls do nothing. The comma operator only supplies a value to store. Should RegisterAll
  // throw, the static stays uninitialised and the next call starts the registration again.
  static const bool done = (RegisterAll(), true);
  (void)done;
}

}  // namespace host
