#pragma once

// Audio clips: decoded sounds with a length, shared by the sources that play them; and the audio
// device the sources play on.
//
// The device is SDL2_mixer on the system's audio driver, else on SDL's "dummy" driver (silent),
// else none at all (silent, WAV only). Whichever it is, a source's isPlaying is worked out from
// the frame loop's time, so it answers the same with or without sound.
// Lifetime: a clip is shared (std::shared_ptr) and keeps its decoded data until the last user
// lets it go. The device is process-wide, opened on first use or by AudioSystem::Open.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// Raised for a clip that cannot be read or decoded; the message names the clip.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioSystem {
 public:
  // Opens the device; `silent` skips the system's driver. Idempotent.
  static void Open(bool silent = false);
  // Plays without any device (WAV clips only), for a host with no SDL audio at all.
  static void OpenWithoutDevice();
  static void Close();
  // True while SDL2_mixer has a device (a real or the dummy one).
  static bool HasMixer();
  // "none", or the SDL audio driver's name ("dummy" when silent).
  static std::string DriverName();
};

class AudioClip {
 public:
  // Decodes WAV (and, with a mixer, whatever SDL2_mixer reads: OGG, MP3, ...). `name` is the
  // host's name of the clip; FromFile takes the file name without its extension.
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::span<const std::uint8_t> bytes);
  // The same, read in place from `length` bytes at `offset` of a buffer the clip then shares (a
  // loaded bundle's), rather than from a copy of its own.
  static std::shared_ptr<AudioClip> FromShared(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> buffer,
                                               std::size_t offset, std::size_t length);
  static std::shared_ptr<AudioClip> FromFile(const std::string& path);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  // The mixer's chunk for this clip (decoded on first use); nullptr without a mixer.
  void* MixerChunk();

 private:
  AudioClip() = default;
  std::string name_;
  float length_ = 0.0f;
  int frequency_ = 0;
  int channels_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> buffer_;
  std::span<const std::uint8_t> bytes_;  // in buffer_: decoded again for a new device
  void* chunk_ = nullptr;
  int chunkGeneration_ = 0;
};

}  // namespace host
