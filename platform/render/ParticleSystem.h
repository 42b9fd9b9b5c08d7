#pragma once

// Simple particle bursts: emit N particles with a speed, lifetime, size and colour; they fly
// straight out (plus gravity), fade over their life and die.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/ParticleStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace host {

struct WorldParticle {
  Vector3 position;  // world
  Vector3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 0.1f;
  Color color;
};

// A component and its own renderer. Advanced in Update by the frame's delta time; the random
// stream is seeded, so a burst is the same every run.
class ParticleSystem final : public Cloneable<ParticleSystem, Renderer>, public ParticleStore<WorldParticle> {
 public:
  using Particle = WorldParticle;

  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  float startSize = 0.2f;
  Color startColor = Color::white();
  float gravity = 0.0f;     // world units per second squared, downward
  int burstCount = 20;      // emitted by Play
  int maxParticles = 1000;
  bool playOnAwake = false;
  std::uint32_t seed = 1;
  std::shared_ptr<const Texture> texture;  // a soft dot when none

  void Play();
  // Stops emitting; live particles finish their life. With `clear` they go at once.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  // Advances by `dt` seconds (Update calls it with the frame time).
  void Simulate(float dt);

  void Awake() override;
  void Update() override;
  void Emit(DrawContext& context, DrawList& out) override;
  std::string TypeName() const override { return "ParticleSystem"; }
};

}  // namespace host
