#pragma once

// `ParticleStore<P>`: the live particles of an emitter component and its random stream, with
// the queries every particle component answers. P has `age` and `lifetime` in seconds.
//
// Lifetime: a base of the component, copied with it unless its copy constructor says otherwise.

#include <cstdint>
#include <random>
#include <vector>

namespace host {

template <typename P>
class ParticleStore {
 public:
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<P>& particles() const { return particles_; }

 protected:
  // Seeded with `seed` at the first use only, so a burst is the same every run.
  std::mt19937& SeededRandom(std::uint32_t seed) {
    if (!seeded_) {
      rng_.seed(seed);
      seeded_ = true;
    }
    return rng_;
  }
  bool HasRoom(int maxParticles) const { return static_cast<int>(particles_.size()) < maxParticles; }
  // Ages every particle by `dt`, lets `move` move it, and drops those past their lifetime.
  template <typename Move>
  void Age(float dt, Move move) {
    for (P& p : particles_) {
      p.age += dt;
      move(p);
    }
    std::erase_if(particles_, [](const P& p) { return p.age >= p.lifetime; });
  }

  std::vector<P> particles_;
  bool playing_ = false;

 private:
  std::mt19937 rng_{1};
  bool seeded_ = false;
};

}  // namespace host
