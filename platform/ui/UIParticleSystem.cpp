/*
 * Simulates flat particles on the CPU and draws each as a rotated, tinted quad. Play arms a cycle,
 * and Update feeds frame time to Simulate, which emits the burst and the steady stream, then ages
 * and moves what is alive. Every step with live particles marks the mesh dirty, and OnPopulateMesh
 * rebuilds it from their current state.
 */
#include "platform/ui/UIParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"

namespace host {

// Lists settings only, so a clone starts without the source's particles or cycle progress. A new
// setting must be added here or clones will lose it.
UIParticleSystem::UIParticleSystem(const UIParticleSystem& o)
    : Cloneable<UIParticleSystem, MaskableGraphic>(o),
      playOnEnable(o.playOnEnable),
      loop(o.loop),
      duration(o.duration),
      burstCount(o.burstCount),
      rate(o.rate),
      maxParticles(o.maxParticles),
      lifetime(o.lifetime),
      speed(o.speed),
      direction(o.direction),
      spread(o.spread),
      size(o.size),
      aspect(o.aspect),
      angularSpeed(o.angularSpeed),
      gravity(o.gravity),
      drag(o.drag),
      fadeOut(o.fadeOut),
      shape(o.shape),
      colors(o.colors),
      seed(o.seed),
      useUnscaledTime(o.useUnscaledTime),
      texture(o.texture) {}

std::shared_ptr<const Texture> UIParticleSystem::mainTexture() const {
  return texture ? texture : Graphic::mainTexture();
}

void UIParticleSystem::OnEnable() {
  Graphic::OnEnable();
  if (playOnEnable) Play();
}

void UIParticleSystem::Play() {
  SeededRandom(seed);
  playing_ = true;
  cycleTime_ = 0;
  pending_ = 0;
  // The burst is only armed here; the next Simulate with a positive step emits it.
  burstDue_ = true;
}

void UIParticleSystem::Stop(bool clear) {
  playing_ = false;
  burstDue_ = false;
  if (clear) Clear();
}

void UIParticleSystem::Clear() {
  if (particles_.empty()) return;
  particles_.clear();
  SetVerticesDirty();
}

float UIParticleSystem::Uniform(Vector2 range) {
  // Equal or reversed limits return the first one, and the negated test also catches NaN, which
  // the distribution must not receive.
  if (!(range.y > range.x)) return range.x;
  return std::uniform_real_distribution<float>(range.x, range.y)(SeededRandom(seed));
}

void UIParticleSystem::Emit(int count) {
  std::mt19937& random = SeededRandom(seed);
  const Rect r = rectTransform() != nullptr ? rectTransform()->rect() : Rect{};
  // Once the limit is reached, the rest of the request is dropped, not postponed.
  for (int i = 0; i < count && HasRoom(maxParticles); ++i) {
    Particle p;
    switch (shape) {
      case Shape::Point: p.position = {0, 0}; break;
      case Shape::Rect: p.position = {Uniform({r.xMin(), r.xMax()}), Uniform({r.yMin(), r.yMax()})}; break;
      case Shape::TopEdge: p.position = {Uniform({r.xMin(), r.xMax()}), r.yMax()}; break;
    }
    // Angles are in degrees from the positive x axis: direction 90 with spread 15 launches between
    // 75 and 105.
    const float angle = (direction + Uniform({-spread, spread})) * Mathf::Deg2Rad;
    const float v = Uniform(speed);
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
    const float w = Uniform(size);
    p.size = {w, w * aspect};
    p.rotation = Uniform({0, 360});
    p.angularVelocity = Uniform(angularSpeed);
    p.lifetime = std::max(Uniform(lifetime), 1e-3f);
    if (colors.empty()) {
      p.color = Color::white();
    } else {
      const auto last = static_cast<int>(colors.size()) - 1;
      p.color = colors[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, last)(random))];
    }
    particles_.push_back(p);
  }
  if (count > 0) SetVerticesDirty();
}

void UIParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (playing_) {
    if (burstDue_) {
      burstDue_ = false;
      Emit(burstCount);
    }
    const float before = cycleTime_;
    cycleTime_ += dt;
    // Only time inside the duration emits: with duration 5, a step from 4.9 to 5.2 counts as 0.1.
    const float emitting = std::max(0.0f, std::min(cycleTime_, duration) - std::min(before, duration));
    pending_ += rate * emitting;
    const int n = static_cast<int>(pending_);
    // The fraction is carried over, so low rates still emit: 0.16 per step yields a particle on
    // the seventh step.
    pending_ -= static_cast<float>(n);
    const bool cycleOver = cycleTime_ >= duration;
    if (n > 0) Emit(n);
    if (cycleOver) {
      if (loop) {
        // Keeps the overshoot, so 5.2 with duration 5 restarts at 0.2. The floor makes time
        // advance even for a zero duration.
        cycleTime_ -= std::max(duration, 1e-3f);
        burstDue_ = true;
      } else {
        playing_ = false;
      }
    }
  }
  // Reached after playing ends too, so remaining particles live out their time.
  if (particles_.empty()) return;
  // Strong drag or a long step stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  Age(dt, [this, dt, keep](Particle& p) {
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * keep;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  });
  SetVerticesDirty();
}

void UIParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void UIParticleSystem::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Color tint = color();
  for (const Particle& p : particles_) {
    const float left = p.lifetime - p.age;
    const float fadeSpan = fadeOut * p.lifetime;
    // With lifetime 2 and fadeOut 0.25 the fade spans the last 0.5; at 0.25 left, alpha is halved.
    const float fade = fadeSpan > 0 ? Mathf::Clamp01(left / fadeSpan) : 1.0f;
    const Color32 c(Color(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a * fade));
    const float a = p.rotation * Mathf::Deg2Rad;
    // The quad's half-width and half-height vectors, turned by the rotation; the corners are their
    // sums and differences around the position.
    const Vector2 ax{std::cos(a) * p.size.x * 0.5f, std::sin(a) * p.size.x * 0.5f};
    const Vector2 ay{-std::sin(a) * p.size.y * 0.5f, std::cos(a) * p.size.y * 0.5f};
    const int base = vh.currentVertCount();
    const Vector2 corners[4] = {p.position - ax - ay, p.position - ax + ay, p.position + ax + ay, p.position + ax - ay};
    const Vector4 uvs[4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) vh.AddVert({corners[i].x, corners[i].y, 0}, c, uvs[i]);
    vh.AddTriangle(base, base + 1, base + 2);
    vh.AddTriangle(base + 2, base + 3, base);
  }
}

}  // namespace host
