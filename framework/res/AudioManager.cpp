/*
 * Plays sound on four kinds of channel: one background player, one single-sound player, a growing
 * pool for overlapping sounds, and sources attached to nodes in the world. Playing by name goes
 * through LoadThen, which loads the clip asynchronously and then runs a callback on the manager,
 * provided it is still the same live one. Awake must run before any play request, since it creates
 * the loader and the two fixed players that the callbacks use. Sources can be destroyed from
 * outside, so they are held through references that are checked before use.
 */
#include "framework/res/AudioManager.h"

#include <atomic>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/Log.h"
#include "framework/res/Res.h"

// Sections: player · construction · background · single · pooled · attached.

namespace fw {

namespace {
// Gives each manager a distinct number, by which a finished load recognises the manager that asked
// for it.
std::atomic<std::uint64_t> nextGeneration{1};
}  // namespace

// ------------------------------------------------------------------------------------ player
AudioManager::AudioSourcePlayer::AudioSourcePlayer(host::AudioSource* source) : source_(source) {}

AudioManager::AudioSourcePlayer::~AudioSourcePlayer() = default;

// Once the source is destroyed, the getters below return 0 or false and the setters do nothing, so
// callers need no check of their own.
float AudioManager::AudioSourcePlayer::Volume() const { return IsAlive() ? source_->volume() : 0.0f; }
void AudioManager::AudioSourcePlayer::SetVolume(float v) {
  if (auto* s = source_.Get()) s->SetVolume(v);
}
int AudioManager::AudioSourcePlayer::Priority() const { return IsAlive() ? source_->priority() : 0; }
void AudioManager::AudioSourcePlayer::SetPriority(int p) {
  if (auto* s = source_.Get()) s->SetPriority(p);
}
bool AudioManager::AudioSourcePlayer::Mute() const { return IsAlive() && source_->mute(); }
void AudioManager::AudioSourcePlayer::SetMute(bool m) {
  if (auto* s = source_.Get()) s->SetMute(m);
}
bool AudioManager::AudioSourcePlayer::IsPlaying() const { return IsAlive() && source_->isPlaying(); }

// Configures the source without starting it. A spatial blend of 0 makes the sound flat,
// independent of position; world sounds set 1 instead. The path is stored even if the source is
// gone.
void AudioManager::AudioSourcePlayer::SetParams(std::shared_ptr<host::AudioClip> clip, bool isLoop, float speed,
                                                std::string clipPath) {
  if (auto* s = source_.Get()) {
    s->SetClip(std::move(clip));
    s->SetLoop(isLoop);
    s->SetPitch(speed);
    s->SetSpatialBlend(0.0f);
  }
  clipPath_ = std::move(clipPath);
}

void AudioManager::AudioSourcePlayer::Play() {
  if (auto* s = source_.Get()) s->Play();
}
void AudioManager::AudioSourcePlayer::Stop() {
  if (auto* s = source_.Get()) s->Stop();
}

// Compares the clip's own name, not the path stored by SetParams.
bool AudioManager::AudioSourcePlayer::IsSameClip(const std::string& name) const {
  auto* s = source_.Get();
  return s != nullptr && s->clip() != nullptr && s->clip()->name() == name;
}

// Compares identity, so a null clip matches a live source that has no clip set.
bool AudioManager::AudioSourcePlayer::IsSameClip(const std::shared_ptr<host::AudioClip>& clip) const {
  auto* s = source_.Get();
  return s != nullptr && s->clip() == clip;
}

// Drops the source's hold on the clip but keeps the source usable for another one.
void AudioManager::AudioSourcePlayer::Release() {
  if (auto* s = source_.Get()) s->SetClip(nullptr);
}

// Destroys the whole node, which the player's source has to itself, and then clears the reference.
// A second call finds no source and does nothing.
void AudioManager::AudioSourcePlayer::Dispose() {
  Release();
  if (auto* s = source_.Get()) {
    host::Destroy(s->node());
  }
  source_ = host::ComponentRef<host::AudioSource>();
}

// ------------------------------------------------------------------------------ construction
AudioManager::AudioManager() : generation_(nextGeneration++) {}

void AudioManager::Awake() {
  rootNode_ = host::Node::Create("Audio");
  // The manager lives for the run; a scene load must not take its sources away.
  host::DontDestroyOnLoad(rootNode_.get());
  // Both players hang under the root node made just above, and take the current mute state from
  // CreateAudioSource.
  backgroundAudio_ = CreateAudioSourcePlayer("BackgroundAudio", BackgroundPriority, backgroundVolume_);
  singleAudio_ = CreateAudioSourcePlayer("SingleAudio", SinglePriority, SoundEffectVolume);
  res_ = Res::Create();
}

// Stops every channel before releasing the loader.
void AudioManager::Dispose() {
  StopBackgroundMusic();
  StopSingleSound();
  StopAllMultipleSound();
  StopAllWorldSound();
  // A load still pending would keep its request's frame, and the frame this facade, for ever.
  if (res_) res_->Release();
}

// Makes a child node of the audio root with a source on it. Volume and priority are set here once;
// SetParams does not touch them, so a reused player keeps what it last had.
host::AudioSource* AudioManager::CreateAudioSource(const std::string& name, int priority, float volume) {
  // The root can be destroyed from outside; it is rebuilt here so that new sources still have a
  // parent that survives scene loads.
  if (!host::IsAlive(rootNode_.get())) {
    rootNode_ = host::Node::Create("Audio");
    host::DontDestroyOnLoad(rootNode_.get());
  }
  auto node = host::Node::Create(name, rootNode_.get());
  node->transform()->SetLocalPosition(host::Vector3{0, 0, 0});
  node->transform()->SetLocalRotation(host::Quaternion::identity());
  node->transform()->SetLocalScale(host::Vector3{1, 1, 1});
  auto* source = node->AddComponent<host::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetPriority(priority);
  source->SetVolume(volume);
  // Takes over the current mute state, since SetMute reaches only sources that already exist.
  source->SetMute(isMute_);
  return source;
}

std::unique_ptr<AudioManager::AudioSourcePlayer> AudioManager::CreateAudioSourcePlayer(const std::string& name,
                                                                                       int priority, float volume) {
  return std::make_unique<AudioSourcePlayer>(CreateAudioSource(name, priority, volume));
}

// Puts the source on the caller's own node instead of a child of the audio root, so it shares that
// node's position and lifetime.
host::AudioSource* AudioManager::AttachAudioSource(host::Node& target, int priority, float volume) {
  auto* source = target.AddComponent<host::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetPriority(priority);
  source->SetVolume(volume);
  source->SetMute(isMute_);
  return source;
}

// Returns before the clip is loaded. Requests are independent of each other: two quick calls on
// one channel take effect in the order their loads finish.
void AudioManager::LoadThen(const std::string& clipName,
                            std::function<void(AudioManager&, std::shared_ptr<host::AudioClip>)> play) {
  struct Request {
    // A static function taking everything by value, so the coroutine frame owns its arguments.
    // Captures of a lambda coroutine would live in the lambda object, which could be gone when the
    // load resumes.
    static KTask<> Run(std::shared_ptr<IRes> res, std::string key, std::uint64_t generation,
                       std::function<void(AudioManager&, std::shared_ptr<host::AudioClip>)> then) {
      std::shared_ptr<host::AudioClip> clip;
      try {
        clip = co_await res->LoadAsset<host::AudioClip>(key);
      } catch (const OperationCanceledError&) {
        co_return;  // the manager went meanwhile
      } catch (...) {
        // Nobody awaits a play request: its failure is logged and the channel keeps playing.
        Log::Error(FullErrorText(std::current_exception()));
        co_return;
      }
      // The manager is looked up again after the wait instead of being captured, because it may
      // have been destroyed in between.
      AudioManager* manager = AudioManager::Instance();
      // If manager 1 asked and manager 2 is now the instance, the generations differ and the clip
      // is dropped.
      if (manager == nullptr || manager->generation_ != generation || manager->IsDisposed()) {
        co_return;
      }
      then(*manager, std::move(clip));
    }
  };
  Request::Run(res_, clipName, generation_, std::move(play)).Coroutine();
}

// The value is remembered even before Awake, which passes it to the new background player.
void AudioManager::SetBackgroundVolume(float value) {
  backgroundVolume_ = value;
  if (backgroundAudio_) backgroundAudio_->SetVolume(value);
}

// Stores the state for sources made later, then applies it to all four kinds of channel.
void AudioManager::SetMute(bool value) {
  isMute_ = value;
  if (backgroundAudio_) backgroundAudio_->SetMute(value);
  if (singleAudio_) singleAudio_->SetMute(value);
  for (auto& p : multipleAudio_) p->SetMute(value);
  PruneWorld();
  for (auto& [node, attached] : worldAudio_) {
    if (auto* s = attached.source.Get()) s->SetMute(value);
  }
}

// -------------------------------------------------------------------------------- background
void AudioManager::PlayBackgroundMusic(const std::string& clipName, bool isLoop, float speed) {
  LoadThen(clipName, [clipName, isLoop, speed](AudioManager& m, std::shared_ptr<host::AudioClip> clip) {
    if (m.backgroundAudio_->IsPlaying()) m.backgroundAudio_->Stop();
    m.backgroundAudio_->SetParams(std::move(clip), isLoop, speed, clipName);
    m.backgroundAudio_->Play();
  });
}

// Pausing sets the volume to 0 while the source plays on, so the playback position keeps
// advancing. IsPlaying stays true, which is what lets the unpause call find the channel.
void AudioManager::PauseBackgroundMusic(bool) {
  if (backgroundAudio_ && backgroundAudio_->IsPlaying()) backgroundAudio_->SetVolume(0.0f);
}

// Restores the stored background volume; a stopped track is not restarted.
void AudioManager::UnPauseBackgroundMusic(bool) {
  if (backgroundAudio_ && backgroundAudio_->IsPlaying()) backgroundAudio_->SetVolume(backgroundVolume_);
}

void AudioManager::StopBackgroundMusic() {
  if (backgroundAudio_ && backgroundAudio_->IsPlaying()) backgroundAudio_->Stop();
}

// ------------------------------------------------------------------------------------ single
void AudioManager::PlaySingleSound(const std::string& clipName, bool isLoop, float speed) {
  // With effects turned down to zero nothing is loaded. A sound already playing on this channel is
  // left alone.
  if (SoundEffectVolume <= 0.0f) {
    return;
  }
  LoadThen(clipName, [clipName, isLoop, speed](AudioManager& m, std::shared_ptr<host::AudioClip> clip) {
    if (m.singleAudio_->IsPlaying()) m.singleAudio_->Stop();
    m.singleAudio_->SetVolume(0.05f);
    m.singleAudio_->SetParams(std::move(clip), isLoop, speed, clipName);
    m.singleAudio_->Play();
  });
}

bool AudioManager::IsPlayingSingleSound() const { return singleAudio_ && singleAudio_->IsPlaying(); }

// Silences the channel as background pausing does, so IsPlayingSingleSound still reports true.
void AudioManager::PauseSingleSound(bool) {
  if (singleAudio_ && singleAudio_->IsPlaying()) singleAudio_->SetVolume(0.0f);
}

void AudioManager::UnPauseSingleSound(bool) {
  if (singleAudio_ && singleAudio_->IsPlaying()) singleAudio_->SetVolume(SoundEffectVolume);
}

void AudioManager::StopSingleSound() {
  if (singleAudio_ && singleAudio_->IsPlaying()) singleAudio_->Stop();
}

// ------------------------------------------------------------------------------------ pooled
void AudioManager::PlayMultipleSound(const std::string& clipName, bool isLoop, float speed) {
  if (SoundEffectVolume <= 0.0f) {
    return;
  }
  // The pooled player is picked after the load, so a player that falls idle in the meantime can be
  // reused.
  LoadThen(clipName, [isLoop, speed](AudioManager& m, std::shared_ptr<host::AudioClip> clip) {
    m.PlayMultipleSound(std::move(clip), isLoop, speed);
  });
}

// Takes a clip that is already loaded and starts it at once, without the volume check of the
// overload by name.
void AudioManager::PlayMultipleSound(std::shared_ptr<host::AudioClip> clip, bool isLoop, float speed) {
  AudioSourcePlayer& player = ExtractIdleMultipleAudioSource();
  player.SetParams(std::move(clip), isLoop, speed, "");
  player.Play();
}

// Returns the first idle player, or grows the pool when all are busy: with three playing, a fourth
// is made. The reference stays valid when the vector grows, because each player is a separate heap
// object, but not once the player is erased.
AudioManager::AudioSourcePlayer& AudioManager::ExtractIdleMultipleAudioSource() {
  // Players whose nodes were destroyed elsewhere are dropped rather than reused.
  std::erase_if(multipleAudio_, [](const auto& p) { return !p->IsAlive(); });
  for (auto& p : multipleAudio_) {
    if (!p->IsPlaying()) {
      return *p;
    }
  }
  multipleAudio_.push_back(CreateAudioSourcePlayer("MultipleAudio", MultiplePriority, SoundEffectVolume));
  return *multipleAudio_.back();
}

// Stops every playing copy of the clip. The name is the clip's own, since pooled players store an
// empty path. Stopped players stay in the pool for reuse.
void AudioManager::StopMultipleSound(const std::string& name) {
  for (auto& p : multipleAudio_) {
    if (p->IsPlaying() && p->IsSameClip(name)) p->Stop();
  }
}

void AudioManager::StopAllMultipleSound() {
  for (auto& p : multipleAudio_) {
    if (p->IsPlaying()) p->Stop();
  }
}

// Shrinks the pool to the players still sounding and destroys the nodes of the others.
void AudioManager::ClearIdleMultipleAudioSource() {
  // The index advances only when nothing is erased, because erasing moves the next player into the
  // current slot.
  for (std::size_t i = 0; i < multipleAudio_.size();) {
    if (!multipleAudio_[i]->IsPlaying()) {
      // Must come before the erase: the player's destructor does not destroy its node.
      multipleAudio_[i]->Dispose();
      multipleAudio_.erase(multipleAudio_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------------------------- attached
void AudioManager::PruneWorld() {
  std::erase_if(worldAudio_, [](const auto& entry) {
    return !entry.second.target.IsAlive() || !entry.second.source.IsAlive();
  });
}

// Returns null for a node without an entry as well as for one whose source is gone.
host::AudioSource* AudioManager::WorldSource(host::Node* target) const {
  auto it = worldAudio_.find(target);
  return it == worldAudio_.end() ? nullptr : it->second.source.Get();
}

void AudioManager::PlayWorldSound(host::Node* attachTarget, const std::string& clipName, bool isLoop, float speed) {
  // A checked reference is captured instead of the raw pointer, since the node may be destroyed
  // while the clip loads.
  host::NodeRef target(attachTarget);
  LoadThen(clipName, [target, isLoop, speed](AudioManager& m, std::shared_ptr<host::AudioClip> clip) {
    host::Node* node = target.Get();
    if (node == nullptr) {
      return;  // the target went while its sound loaded
    }
    m.PruneWorld();
    host::AudioSource* source = m.WorldSource(node);
    // Each node has at most one world source, so a second sound on the same node replaces the
    // first.
    if (source != nullptr) {
      if (source->isPlaying()) source->Stop();
    } else {
      source = m.AttachAudioSource(*node, m.WorldPriority, m.SoundEffectVolume);
      // Recorded so that later play, pause, mute and stop calls find this source by its node.
      m.worldAudio_[node] = Attached{host::NodeRef(node), host::ComponentRef<host::AudioSource>(source)};
    }
    source->SetClip(std::move(clip));
    source->SetLoop(isLoop);
    source->SetPitch(speed);
    // Fully spatial, so the sound is heard from the node's position.
    source->SetSpatialBlend(1.0f);
    source->Play();
  });
}

// Silences without halting, like the other channels. A null target or one with no entry is
// ignored.
void AudioManager::PauseWorldSound(host::Node* attachTarget, bool) {
  PruneWorld();
  if (auto* s = WorldSource(attachTarget); s != nullptr && s->isPlaying()) s->SetVolume(0.0f);
}

// World sounds return to the shared effect volume; there is no separate level per node.
void AudioManager::UnPauseWorldSound(host::Node* attachTarget, bool) {
  PruneWorld();
  if (auto* s = WorldSource(attachTarget); s != nullptr && s->isPlaying()) s->SetVolume(SoundEffectVolume);
}

// Sources stay attached after stopping, ready for the next sound on their node;
// ClearIdleWorldAudioSource removes them.
void AudioManager::StopAllWorldSound() {
  PruneWorld();
  for (auto& [node, attached] : worldAudio_) {
    if (auto* s = attached.source.Get(); s != nullptr && s->isPlaying()) s->Stop();
  }
}

void AudioManager::ClearIdleWorldAudioSource() {
  PruneWorld();
  // Keys are collected first and erased afterwards, because erasing an entry inside the range-for
  // would invalidate the iterator it stands on.
  std::vector<const host::Node*> idle;
  for (auto& [node, attached] : worldAudio_) {
    auto* s = attached.source.Get();
    if (s != nullptr && !s->isPlaying()) {
      // Destroys only the audio source component; the node belongs to the caller and stays.
      host::Destroy(s);
      idle.push_back(node);
    }
  }
  for (const auto* node : idle) {
    worldAudio_.erase(node);
  }
}

}  // namespace fw
