/*
 * Plays one main voice plus overlapping one-shots, and judges whether each is still sounding from
 * elapsed unscaled frame time instead of asking the mixer. Starting a voice stamps its start time
 * and obtains a channel and ticket; every later volume, pause or halt call hands both back.
 * Stopping a voice drops its clip, and a voice without a clip counts as dead. Voices that run out
 * may linger until Pause or PlayOneShot prunes them, so isPlaying tests their age itself.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Application.h"

namespace host {
namespace {
double Now() { return static_cast<double>(Time::unscaledTime()); }
}  // namespace

// Copies settings only: the new source shares the clip but has no voices and is not paused, so it
// is silent until played.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      mute_(other.mute_),
      priority_(other.priority_),
      playOnAwake_(other.playOnAwake_),
      spatialBlend_(other.spatialBlend_) {}

AudioSource::~AudioSource() {
  if (main_) StopVoice(*main_);
  for (Voice& v : shots_) StopVoice(v);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (main_) {
    StopVoice(*main_);
    main_.reset();
  }
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (main_) ApplyVolume(*main_);
  for (Voice& s : shots_) ApplyVolume(s);
}

void AudioSource::SetPitch(float p) { pitch_ = p; }

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (main_) ApplyVolume(*main_);
  for (Voice& s : shots_) ApplyVolume(s);
}

// A 3 s clip started at 10 with pitch 1.5 is alive at 11.9 (2.85 s played) and over at 12. A
// paused voice is measured at its pause time, so it cannot run out meanwhile.
bool AudioSource::VoiceAlive(const Voice& v, double now) const {
  if (!v.clip) return false;
  if (v.loop) return true;
  double at = v.pausedAt >= 0 ? v.pausedAt : now;
  double speed = std::fabs(static_cast<double>(pitch_));
  if (speed == 0) return true;  // a stopped tape never ends
  return (at - v.start) * speed < static_cast<double>(v.clip->length());
}

void AudioSource::Prune() {
  double now = Now();
  if (main_ && !VoiceAlive(*main_, now)) {
    StopVoice(*main_);
    main_.reset();
  }
  for (Voice& v : shots_) {
    if (!VoiceAlive(v, now)) StopVoice(v);
  }
  // Needs both marks StopVoice leaves; a voice that got no channel but holds a clip still counts
  // as playing.
  std::erase_if(shots_, [](const Voice& v) { return v.channel < 0 && !v.clip; });
}

void AudioSource::StartVoice(Voice& v) {
  audio_detail::EnsureOpen();
  v.start = Now();
  v.channel = audio_detail::PlayChunk(v.clip ? v.clip->MixerChunk() : nullptr, v.loop, v.ticket);
  ApplyVolume(v);
}

void AudioSource::StopVoice(Voice& v) {
  audio_detail::HaltChannel(v.channel, v.ticket);
  v.channel = -1;
  v.clip.reset();
}

void AudioSource::ApplyVolume(Voice& v) {
  // Clamped after multiplying: volume 0.5 with scale 3 plays at 1, not 1.5.
  audio_detail::SetChannelVolume(v.channel, v.ticket,
                                 mute_ ? 0.0f : std::clamp(volume_ * v.scale, 0.0f, 1.0f));
}

void AudioSource::Play() {
  if (main_) StopVoice(*main_);
  main_.reset();
  paused_ = false;
  if (!clip_) return;
  main_ = std::make_unique<Voice>();
  main_->clip = clip_;
  main_->loop = loop_;
  StartVoice(*main_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  Prune();
  Voice v;
  v.clip = std::move(clip);
  v.scale = volumeScale;
  StartVoice(v);
  shots_.push_back(std::move(v));
}

void AudioSource::Stop() {
  if (main_) StopVoice(*main_);
  main_.reset();
  for (Voice& v : shots_) StopVoice(v);
  shots_.clear();
  paused_ = false;
}

// Holds only the main voice; one-shots carry on. Pruning first keeps a finished clip from being
// paused.
void AudioSource::Pause() {
  Prune();
  if (!main_ || paused_) return;
  paused_ = true;
  main_->pausedAt = Now();
  audio_detail::PauseChannel(main_->channel, main_->ticket, true);
}

void AudioSource::UnPause() {
  if (!paused_ || !main_) return;
  paused_ = false;
  // Moves the start by the pause's length: started at 10, paused at 12, resumed at 15 gives 13, so
  // 2 s have still been played.
  main_->start += Now() - main_->pausedAt;
  main_->pausedAt = -1;
  audio_detail::PauseChannel(main_->channel, main_->ticket, false);
}

bool AudioSource::isPlaying() const {
  double now = Now();
  if (main_ && !paused_ && VoiceAlive(*main_, now)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [&](const Voice& v) { return VoiceAlive(v, now); });
}

float AudioSource::time() const {
  if (!main_ || !main_->clip) return 0.0f;
  double at = main_->pausedAt >= 0 ? main_->pausedAt : Now();
  double t = (at - main_->start) * std::fabs(static_cast<double>(pitch_));
  double len = main_->clip->length();
  // A looping 2 s clip reads 1 after 5 s; the length test avoids a remainder by zero.
  if (main_->loop && len > 0) t = std::fmod(t, len);
  return static_cast<float>(std::min(t, len));
}

void AudioSource::Awake() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace host
