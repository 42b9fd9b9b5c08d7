/*
 * Keeps a burst of particles moving and draws it. Play and the counted Emit append to the
 * inherited particle list, Simulate ages, moves and drops entries, and the drawing Emit turns each
 * one left into a quad for the material's rule. Stopping does not freeze particles, since Simulate
 * ignores the playing flag when it moves them.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/Application.h"

namespace host {

namespace {

// Built on the first call and shared by later ones. Alpha falls linearly from the centre and
// reaches zero 16 texels out: texel (0, 0) lies about 1.37 radii away, so it clamps to 0.
std::shared_ptr<const Texture> SoftDot() {
  static std::shared_ptr<const Texture> dot = [] {
    auto t = std::make_shared<Texture>(32, 32);
    t->name = "particle dot";
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
        float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        t->SetPixel32(x, y, {255, 255, 255, Color32::ToByte(a)});
      }
    }
    t->Apply();
    return t;
  }();
  return dot;
}

}  // namespace

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  std::mt19937& random = SeededRandom(seed);
  std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
  Vector3 origin = transform() ? transform()->position() : Vector3::zero();
  // Room is checked before each particle, so with 990 alive and a limit of 1000 a burst of 20 adds
  // 10.
  for (int i = 0; i < count && HasRoom(maxParticles); ++i) {
    float a = angle(random);
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(a) * startSpeed, std::sin(a) * startSpeed, 0};
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  Age(dt, [this, dt](Particle& p) {
    // Velocity changes first, so this step's move already includes its gravity.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
  });
  if (particles_.empty() && playing_) playing_ = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Emit(DrawContext& context, DrawList& out) {
  if (particles_.empty()) return;
  auto tex = texture ? texture : SoftDot();
  const Material& mat = *sharedMaterial();
  QuadRequest q;
  q.key = sortKey();
  q.texture = tex;
  q.time = context.time;
  for (const Particle& p : particles_) {
    // At age 0.25 of a 1 second lifetime, 75% of the alpha is left.
    float fade = 1.0f - p.age / p.lifetime;
    Color32 c(Color(p.color.r, p.color.g, p.color.b, p.color.a * fade));
    float h = p.size * 0.5f;
    Vector2 a = context.ToTarget(p.position + Vector3(-h, -h, 0));
    Vector2 b = context.ToTarget(p.position + Vector3(h, h, 0));
    q.corners[0] = {a.x, a.y, c, 0, 0};
    q.corners[1] = {b.x, a.y, c, 1, 0};
    q.corners[2] = {b.x, b.y, c, 1, 1};
    q.corners[3] = {a.x, b.y, c, 0, 1};
    mat.rule().EmitQuad(mat, q, out);
  }
}

}  // namespace host
