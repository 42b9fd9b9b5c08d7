#pragma once

// Registers the drawing components as node-template kinds: "SpriteRenderer", "SpriteMask",
// "Camera", "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "ParticleSystem".
// Fields carry the members' names (sprite, color, sortingOrder, ...). Asset fields are resolved
// through the template context as Sprite, Material, Texture or RenderTexture.

namespace host {

// Idempotent; call once at start-up before templates are built.
void RegisterRenderKinds();

}  // namespace host
