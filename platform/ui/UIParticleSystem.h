#pragma once

// Particles drawn as a UI graphic, so they take their place in the canvas's draw order (a
// confetti burst over a pop-up) and follow canvas groups and rect masks like any image.
// Particles live in the node's local space: pieces (rectangles, or the texture when one is
// set) that fly, fall, spin and fade out over their lifetime.
//
// Lifetime: a host component owned by its node. It plays whenever the node becomes active (with
// playOnEnable) and drops its particles when deactivated, so a shown effect always starts fresh.
// It takes no pointer rays unless told to: a full-screen effect must not swallow taps.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/render/ParticleStore.h"
#include "platform/ui/Graphic.h"

namespace host {

struct UIParticle {
  Vector2 position;
  Vector2 velocity;
  Vector2 size;
  float rotation = 0.0f;  // degrees
  float angularVelocity = 0.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
  Color color;
};

class UIParticleSystem : public Cloneable<UIParticleSystem, MaskableGraphic>,
                         public ParticleStore<UIParticle> {
 public:
  enum class Shape { Point, Rect, TopEdge };  // where particles start, in the node's rectangle
  using Particle = UIParticle;

  bool playOnEnable = true;
  bool loop = false;
  float duration = 1.0f;   // seconds of emission per cycle
  int burstCount = 0;      // emitted in the first frame of each cycle
  float rate = 0.0f;       // particles per second while emitting
  int maxParticles = 500;
  Vector2 lifetime{2.0f, 3.0f};  // seconds, min and max
  Vector2 speed{100.0f, 300.0f};
  float direction = 270.0f;  // degrees, 0 to the right, 90 up
  float spread = 30.0f;      // degrees either side of the direction
  Vector2 size{12.0f, 24.0f};  // piece width, min and max
  float aspect = 0.5f;         // piece height over width
  Vector2 angularSpeed{-360.0f, 360.0f};
  float gravity = 400.0f;  // units per second squared, downward
  float drag = 0.0f;       // share of the velocity lost per second
  float fadeOut = 0.3f;    // last share of a particle's life over which it fades
  Shape shape = Shape::TopEdge;
  std::vector<Color> colors;  // each particle takes one; the graphic's colour tints them all
  std::uint32_t seed = 1;
  bool useUnscaledTime = true;
  std::shared_ptr<const Texture> texture;

  void Play();
  // Stops emitting; live particles finish their life, or go at once with `clear`.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Advances by `dt` seconds (Update calls it with the frame time).
  void Simulate(float dt);

  UIParticleSystem() { raycastTarget = false; }
  UIParticleSystem(const UIParticleSystem& o);
  std::string TypeName() const override { return "UIParticleSystem"; }
  std::shared_ptr<const Texture> mainTexture() const override;
  void OnEnable() override;
  void OnDisable() override { Stop(true); }
  void Update() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool DrawsNothing() const override { return particles_.empty(); }

 private:
  float Uniform(Vector2 range);

  float cycleTime_ = 0.0f;
  float pending_ = 0.0f;  // the fraction of a particle the rate owes
  // The burst waits for the first frame: when the node is enabled its rectangle may not be laid
  // out yet, and every piece would start from the centre.
  bool burstDue_ = false;
};

}  // namespace host
