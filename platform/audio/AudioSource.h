#pragma once

// A node's audio source: one clip played with volume, pitch, loop and mute, plus one-shots.
// Its isPlaying is the truth on the frame loop's (unscaled) time: a clip plays for its length
// divided by the pitch, a looping clip until stopped; a paused source is not playing.
// Lifetime: a component of its node; it stops its sounds when disabled or destroyed.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Node.h"

namespace host {

class AudioSource : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops the main sound (one-shots go on).
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  int priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p < 0 ? 0 : (p > 256 ? 256 : p); }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  // 0 plain stereo, 1 fully positional; kept for callers (the mixer plays everything plain).
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float v) { spatialBlend_ = v; }

  // Starts the clip from its beginning (nothing without a clip).
  void Play();
  // Plays `clip` once over whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the main clip.
  float time() const;

  std::string TypeName() const override { return "AudioSource"; }
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double start = 0;  // frame-loop time it started
    double pausedAt = -1;
    float scale = 1.0f;
    bool loop = false;
    int channel = -1;
    unsigned ticket = 0;
  };
  bool VoiceAlive(const Voice& v, double now) const;
  void StartVoice(Voice& v);
  void StopVoice(Voice& v);
  void ApplyVolume(Voice& v);
  void Prune();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  int priority_ = 128;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  bool paused_ = false;
  std::unique_ptr<Voice> main_;
  std::vector<Voice> shots_;
};

}  // namespace host
