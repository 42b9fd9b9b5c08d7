#pragma once

// `AudioManager`: the process-wide service that plays sound on four kinds of channel: one
// looping background track, a single channel (a new sound replaces the old), a growing pool of
// overlapping effects, and sources attached to given nodes. Sounds are loaded by asset path on
// every request through the manager's own facade; each request returns at once and plays when
// its load completes (a failed load is logged and leaves the channel as it was).
//
// Lifetime: a kernel singleton. Its "Audio" node survives scene loads; sources whose nodes were
// destroyed elsewhere are skipped and dropped. Disposing it releases what its facade loaded and
// cancels the loads still pending, which then play nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/Singleton.h"
#include "framework/res/IRes.h"
#include "platform/audio/AudioSource.h"

namespace fw {

class AudioManager : public Singleton<AudioManager>, public ISingletonAwake {
 public:
  class AudioSourcePlayer {
   public:
    explicit AudioSourcePlayer(host::AudioSource* source);
    ~AudioSourcePlayer();
    AudioSourcePlayer(const AudioSourcePlayer&) = delete;
    AudioSourcePlayer& operator=(const AudioSourcePlayer&) = delete;

    bool IsAlive() const { return source_.IsAlive(); }
    float Volume() const;
    void SetVolume(float v);
    int Priority() const;
    void SetPriority(int p);
    bool Mute() const;
    void SetMute(bool m);
    bool IsPlaying() const;
    void SetParams(std::shared_ptr<host::AudioClip> clip, bool isLoop, float speed, std::string clipPath);
    void Play();
    void Stop();
    bool IsSameClip(const std::string& name) const;
    bool IsSameClip(const std::shared_ptr<host::AudioClip>& clip) const;
    bool IsSameClipPath(const std::string& clipPath) const { return clipPath_ == clipPath; }
    void Release();
    // Release, then destroys the node that carries the source.
    void Dispose();
    host::AudioSource* Source() const { return source_.Get(); }

   private:
    host::ComponentRef<host::AudioSource> source_;
    std::string clipPath_;
  };

  AudioManager();

  int BackgroundPriority = 0;
  int SinglePriority = 10;
  int MultiplePriority = 20;
  int WorldPriority = 30;
  // Given to the single source when made, to pooled and attached sources when made, and
  // restored by the single and attached un-pause; 0 or less silences single and pooled plays.
  float SoundEffectVolume = 0.05f;

  void Awake() override;
  void Dispose() override;

  float BackgroundVolume() const { return backgroundVolume_; }
  void SetBackgroundVolume(float value);
  bool Mute() const { return isMute_; }
  void SetMute(bool value);

  void PlayBackgroundMusic(const std::string& clipName, bool isLoop = true, float speed = 1.0f);
  void PauseBackgroundMusic(bool isGradual = true);
  void UnPauseBackgroundMusic(bool isGradual = true);
  void StopBackgroundMusic();

  void PlaySingleSound(const std::string& clipName, bool isLoop = false, float speed = 1.0f);
  bool IsPlayingSingleSound() const;
  void PauseSingleSound(bool isGradual = true);
  void UnPauseSingleSound(bool isGradual = true);
  void StopSingleSound();

  void PlayMultipleSound(const std::string& clipName, bool isLoop = false, float speed = 1.0f);
  void PlayMultipleSound(std::shared_ptr<host::AudioClip> clip, bool isLoop = false, float speed = 1.0f);
  void StopMultipleSound(const std::string& name);
  void StopAllMultipleSound();
  void ClearIdleMultipleAudioSource();

  void PlayWorldSound(host::Node* attachTarget, const std::string& clipName, bool isLoop = false, float speed = 1.0f);
  void PauseWorldSound(host::Node* attachTarget, bool isGradual = true);
  void UnPauseWorldSound(host::Node* attachTarget, bool isGradual = true);
  void StopAllWorldSound();
  void ClearIdleWorldAudioSource();

  AudioSourcePlayer* BackgroundAudio() const { return backgroundAudio_.get(); }
  AudioSourcePlayer* SingleAudio() const { return singleAudio_.get(); }
  const std::vector<std::unique_ptr<AudioSourcePlayer>>& MultipleAudio() const { return multipleAudio_; }
  // The source attached to `target`, or nullptr.
  host::AudioSource* WorldSource(host::Node* target) const;
  host::Node* RootNode() const { return rootNode_.get(); }
  const std::shared_ptr<IRes>& Res() const { return res_; }

 private:
  struct Attached {
    host::NodeRef target;
    host::ComponentRef<host::AudioSource> source;
  };
  host::AudioSource* CreateAudioSource(const std::string& name, int priority, float volume);
  std::unique_ptr<AudioSourcePlayer> CreateAudioSourcePlayer(const std::string& name, int priority, float volume);
  host::AudioSource* AttachAudioSource(host::Node& target, int priority, float volume);
  AudioSourcePlayer& ExtractIdleMultipleAudioSource();
  void PruneWorld();
  // Loads `clipName`, then runs `play` with the clip if this manager is still the live one.
  void LoadThen(const std::string& clipName, std::function<void(AudioManager&, std::shared_ptr<host::AudioClip>)> play);

  float backgroundVolume_ = 0.6f;
  std::unique_ptr<AudioSourcePlayer> backgroundAudio_;
  std::unique_ptr<AudioSourcePlayer> singleAudio_;
  std::vector<std::unique_ptr<AudioSourcePlayer>> multipleAudio_;
  std::map<const host::Node*, Attached> worldAudio_;
  bool isMute_ = false;
  std::shared_ptr<host::Node> rootNode_;
  std::shared_ptr<IRes> res_;
  std::uint64_t generation_;
};

}  // namespace fw
