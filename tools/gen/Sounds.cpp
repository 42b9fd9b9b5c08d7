/*
 * Synthesises the game's sounds as float samples and stores them as WAV bytes. BuildSounds makes a
 * list of named sample buffers: short tunes from Notes, which mixes tones with AddTone, two noise
 * loops from BrushLoop, and the music from Music. Normalise then sets the loudness, because mixed
 * tones can add up to more than 1, and WavBytes packs the result for Output. No step depends on a
 * clock or a random source, so a run repeats the same samples.
 */
#include "tools/gen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content_tools {

namespace {

constexpr int kRate = 22050;

// Frequency in hertz, start and length in seconds. Volume is relative to the other notes of the
// same sound, since the mix is normalised later.
struct Note {
  double freq, start, length, volume;
};

// Equal temperament around note 69 = 440 Hz; twelve steps double the frequency, so 81 gives 880
// Hz.
double Midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// Soft bell-like tone: a sine with a quiet octave, quick attack and exponential decay.
void AddTone(std::vector<float>& s, const Note& n, double decay, double overtone = 0.3) {
  int a = static_cast<int>(n.start * kRate), len = static_cast<int>(n.length * kRate);
  // The buffer grows to the end of the latest note and is never shortened here, so notes may come
  // in any order and overlap.
  if (static_cast<int>(s.size()) < a + len) s.resize(static_cast<std::size_t>(a + len), 0.0f);
  for (int i = 0; i < len; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Three factors: a 6 ms linear rise, the exponential decay, and a linear fall over the last 10
    // ms (about 220 samples). Without the rise and fall, a note would start or stop at a jump and
    // click.
    double env = std::min(1.0, t / 0.006) * std::exp(-t * decay) * std::min(1.0, (len - i) / (0.01 * kRate));
    double v = std::sin(2 * std::numbers::pi * n.freq * t) + overtone * std::sin(4 * std::numbers::pi * n.freq * t);
    // Added, not assigned, so overlapping notes sound together.
    s[static_cast<std::size_t>(a + i)] += static_cast<float>(v * env * n.volume);
  }
}

std::vector<float> Notes(const std::vector<Note>& notes, double decay, double overtone = 0.3) {
  std::vector<float> s;
  for (const Note& n : notes) AddTone(s, n, decay, overtone);
  return s;
}

void Normalise(std::vector<float>& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  // A silent or empty buffer has peak 0 and is left as it is, which avoids dividing by zero.
  if (m > 0) {
    for (float& v : s) v = static_cast<float>(v / m * peak);
  }
}

// A loop of soft filtered noise, faded at both ends into itself so it repeats without a click.
std::vector<float> BrushLoop(double seconds, double cutoff, double volume) {
  int n = static_cast<int>(seconds * kRate);
  std::vector<float> s(static_cast<std::size_t>(n));
  unsigned seed = 12345;
  // The low-pass moves this fraction of the way to each new sample: cutoff 900 gives about 0.041,
  // a dull sound, and 2600 about 0.118, a brighter one.
  double lp = 0, alpha = cutoff / kRate;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    double white = ((seed >> 9) / 8388608.0) - 1.0;
    lp += alpha * (white - lp);
    double t = static_cast<double>(i) / kRate;
    double swell = 0.75 + 0.25 * std::sin(2 * std::numbers::pi * t / seconds * 4);
    s[static_cast<std::size_t>(i)] = static_cast<float>(lp * swell);
  }
  Normalise(s, volume);
  // A twentieth of a second, 1102 samples. The buffer must hold at least twice that, so that head
  // and tail do not overlap.
  int fade = kRate / 20;
  for (int i = 0; i < fade; ++i) {
    double k = static_cast<double>(i) / fade;
    float& head = s[static_cast<std::size_t>(i)];
    float tail = s[static_cast<std::size_t>(n - fade + i)];
    // At i = 0 the head is wholly the tail's first sample, which follows the last sample kept
    // below, so the jump back to the start is continuous. A blend of two values cannot exceed the
    // peak set before it.
    head = static_cast<float>(head * k + tail * (1 - k));
  }
  // The tail now lives in the head, so it is dropped: 1.05 seconds gives 23152 samples, less 1102
  // leaves 22050, a loop of one second.
  s.resize(static_cast<std::size_t>(n - fade));
  return s;
}

// Background music: a gentle 16-bar loop of chords and a melody (C major, 96 bpm).
std::vector<float> Music() {
  double beat = 60.0 / 96;
  std::vector<Note> notes;
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int melody[32] = {72, 0, 76, 79, 77, 76, 74, 0, 72, 0, 69, 72, 74, 72, 71, 0,
                          69, 0, 72, 76, 77, 76, 72, 0, 71, 0, 74, 72, 71, 69, 67, 0};
  for (int bar = 0; bar < 16; ++bar) {
    const int* c = chords[bar % 4];
    for (int b = 0; b < 4; ++b) {
      double at = (bar * 4 + b) * beat;
      // The index b % 3 plays the chord's notes in turn and its first again on the fourth beat, an
      // octave down. A length of 1.6 beats lets neighbours overlap.
      notes.push_back({Midi(c[b % 3] - 12), at, beat * 1.6, 0.18});
    }
    for (int h = 0; h < 2; ++h) {
      // Two melody entries a bar, on beats 0 and 2, so 32 entries fill the 16 bars. An entry of 0
      // is a rest, and the first two bars play chords alone.
      int m = melody[(bar * 2 + h) % 32];
      if (m != 0 && bar >= 2) notes.push_back({Midi(m), (bar * 4 + h * 2) * beat, beat * 2.2, 0.22});
    }
  }
  std::vector<float> s = Notes(notes, 2.2, 0.2);
  // The last chord note rings past beat 64; cutting at 64 beats of 0.625 s makes the loop exactly
  // 40 seconds, so it restarts on the beat.
  s.resize(static_cast<std::size_t>(64 * beat * kRate));
  Normalise(s, 0.5);
  return s;
}

}  // namespace

std::vector<std::uint8_t> WavBytes(const std::vector<float>& samples, int rate) {
  std::vector<std::uint8_t> b;
  // Bytes are pushed lowest first, the order WAV needs, whatever the machine's own order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  // Two bytes a sample. The header adds 44 bytes, of which the size field counts 36, so 22050
  // samples make a file of 44144 bytes.
  auto data = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF"), u32(36 + data), tag("WAVE");
  tag("fmt "), u32(16), u16(1), u16(1), u32(static_cast<std::uint32_t>(rate)), u32(static_cast<std::uint32_t>(rate * 2)), u16(2), u16(16);
  tag("data"), u32(data);
  for (float v : samples) {
    // Clamping before scaling keeps a sample beyond full volume from wrapping round to the
    // opposite sign.
    auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    u16(static_cast<std::uint16_t>(q));
  }
  return b;
}

std::vector<std::string> BuildSounds(Output& out) {
  const std::string a = std::string(kRes) + "Audio/";
  std::vector<std::pair<std::string, std::vector<float>>> sounds;
  sounds.emplace_back("Click.mp3", Notes({{Midi(84), 0, 0.09, 1}}, 45, 0.1));
  sounds.emplace_back("ChooseColor.mp3", Notes({{Midi(76), 0, 0.12, 1}, {Midi(83), 0.06, 0.16, 0.8}}, 25));
  sounds.emplace_back("ColorComplete.mp3", Notes({{Midi(72), 0, 0.3, 1}, {Midi(76), 0.08, 0.3, 1}, {Midi(79), 0.16, 0.45, 1}}, 7));
  sounds.emplace_back("LineFinish.mp3", Notes({{Midi(88), 0, 0.35, 1}, {Midi(95), 0.05, 0.3, 0.5}}, 12));
  sounds.emplace_back("LevelSuccess.mp3",
                      Notes({{Midi(72), 0, 0.5, 1}, {Midi(76), 0.1, 0.5, 1}, {Midi(79), 0.2, 0.5, 1}, {Midi(84), 0.3, 0.9, 1}}, 4));
  sounds.emplace_back("Level_completed.mp3", Notes({{Midi(67), 0, 0.25, 1},
                                                     {Midi(72), 0.15, 0.25, 1},
                                                     {Midi(76), 0.3, 0.25, 1},
                                                     {Midi(79), 0.45, 0.6, 1},
                                                     {Midi(76), 0.62, 0.2, 0.8},
                                                     {Midi(79), 0.75, 1.1, 1},
                                                     {Midi(84), 0.75, 1.1, 0.7}},
                                                    3));
  sounds.emplace_back("Endnext.mp3", Notes({{Midi(79), 0, 0.2, 1}, {Midi(86), 0.07, 0.3, 0.9}}, 14));
  sounds.emplace_back("SkinNext.mp3", Notes({{Midi(74), 0, 0.15, 1}, {Midi(78), 0.05, 0.15, 1}, {Midi(81), 0.1, 0.3, 1}}, 12));
  sounds.emplace_back("DrawPaint.wav", BrushLoop(1.05, 900, 0.35));
  sounds.emplace_back("marker.wav", BrushLoop(0.75, 2600, 0.22));
  sounds.emplace_back("Bgm.mp3", Music());
  std::vector<std::string> keys;
  for (auto& [name, s] : sounds) {
    // These three already have their own, quieter peaks (0.5, 0.35 and 0.22), which a second pass
    // would raise to 0.7. A new sound with a level of its own must be named here too.
    if (name != "Bgm.mp3" && name != "DrawPaint.wav" && name != "marker.wav") Normalise(s, 0.7);
    out.Bytes(a + name, WavBytes(s, kRate));
    keys.push_back(a + name);
  }
  return keys;
}

}  // namespace content_tools
