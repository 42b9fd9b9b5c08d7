/*
 * Opens the sound device through SDL and SDL_mixer, hands out mixer channels, and turns sound file
 * bytes into playable clips. One process-wide Device record holds the mixer's state, and its
 * generation number tells a clip whether its decoded chunk belongs to the mixer that is open now.
 * Creating a clip opens the device if nothing has done so yet. A clip keeps its encoded bytes, so
 * MixerChunk can decode them again after a reopen. Without a mixer a WAV clip still loads, with
 * its length taken from the header, and PlayChunk returns -1.
 */
#include "platform/audio/AudioClip.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Application.h"

namespace host {
namespace {

struct Device {
  bool opened = false;  // Open ran (successfully or not)
  bool mixer = false;
  bool sdlAudio = false;
  // Rises on each successful open and each close, and Close carries it over its reset, so numbers
  // do not repeat: open gives 1, close 2, reopening 3.
  int generation = 0;
  std::string driver = "none";
  int frequency = 0;
  int channels = 0;
  int bytesPerSample = 2;
};

Device& D() {
  static Device d;
  return d;
}

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing sound card on standard error, line by line, while SDL tries it; the
// failure reaches us through SDL as well, so its own report is kept quiet.
void QuietAlsa() {
  // The static initialiser runs this once per process. The library is never closed, so the handler
  // stays installed in the copy that SDL will use, and nothing happens where the library or the
  // symbol is absent.
  static void* alsa = [] {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = lib != nullptr ? reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")) : nullptr;
    if (set != nullptr) set(IgnoreAlsaError);
    return lib;
  }();
  (void)alsa;
}

// `driver` null is the system's choice; a named one is the only one SDL tries.
bool TryOpen(const char* driver, std::string& problem) {
  Device& d = D();
  if (driver == nullptr) QuietAlsa();
  const char* hinted = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  // Copied because the pointer belongs to SDL and may not survive the hint being set below.
  const std::string before = hinted != nullptr ? hinted : "";
  if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
  // The hint is put back whether or not the start succeeded, so a forced driver does not decide
  // later opens.
  if (driver != nullptr) {
    if (hinted != nullptr) {
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, before.c_str(), SDL_HINT_OVERRIDE);
    } else {
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
  }
  if (init != 0) {
    problem = SDL_GetError();
    return false;
  }
  // The game's sounds are 16-bit mono at 22050 Hz: a device in that format keeps each loaded clip
  // at its own size, where 44.1 kHz stereo made the music four times larger (and its conversion
  // briefly sixteen). 512 frames keep the latency of 1024 at 44.1 kHz.
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512) != 0) {
    problem = Mix_GetError();
    // Undoes the start of the subsystem above. sdlAudio is still false at this point, so Close
    // would not do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(32);
  Uint16 format = 0;
  // Reads back the format the mixer really runs in, which FromShared needs to work out the length
  // of clips that are not WAV.
  Mix_QuerySpec(&d.frequency, &format, &d.channels);
  d.bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  const char* name = SDL_GetCurrentAudioDriver();
  d.driver = name != nullptr ? name : "unknown";
  d.mixer = true;
  d.sdlAudio = true;
  ++d.generation;
  return true;
}

// Reads a little-endian value: the bytes 44 AC 00 00 (hex) give 44100. The top byte is cast before
// its shift because 0x80 or more would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Length of a RIFF WAV from its header alone; false when the bytes are not a WAV.
bool WavInfo(std::span<const std::uint8_t> b, float& length, int& frequency, int& channels,
             std::string& problem) {
  // False means "not a WAV". A WAV that is broken returns true with problem set, which lets the
  // caller reject it instead of trying it as another format.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  std::uint32_t rate = 0, blockAlign = 0, dataSize = 0;
  std::uint16_t chans = 0;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    std::uint32_t size = U32(b.data() + at + 4);
    const std::uint8_t* body = b.data() + at + 8;
    std::size_t avail = b.size() - at - 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && avail >= 16) {
      chans = U16(body + 2);
      rate = U32(body + 4);
      blockAlign = U16(body + 12);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // A file cut short counts for what is there: a data chunk that claims 1000 bytes with 600
      // left is measured as 600.
      dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(size, avail));
      haveData = true;
    }
    // RIFF pads chunks to an even length, so a chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  if (rate == 0 || blockAlign == 0 || chans == 0 || !haveData) {
    problem = "the WAV data has no usable format or data chunk";
    return true;
  }
  frequency = static_cast<int>(rate);
  channels = chans;
  // The integer division drops a partial last frame. 44100 bytes in frames of 2 bytes at 22050 Hz
  // make exactly 1 second.
  length = static_cast<float>(static_cast<double>(dataSize / blockAlign) / rate);
  return true;
}

}  // namespace

// -------------------------------------------------------------------------------------- device
void AudioSystem::Open(bool silent) {
  Device& d = D();
  // The first call decides: a later one does nothing, whatever its silent value, until Close
  // resets the record.
  if (d.opened) return;
  d.opened = true;
  std::string problem;
  if (!silent) {
    if (TryOpen(nullptr, problem)) return;
    Debug::LogWarning("audio: no sound device could be opened (" + problem + "); the game plays on silently");
  }
  // The dummy driver makes no sound but still provides a mixer, so clips can be decoded and
  // played. A silent open comes straight here, and a normal one after the real device failed.
  if (TryOpen("dummy", problem)) return;
  if (silent) Debug::LogWarning("audio: no audio device could be opened (" + problem + "); sources play silently");
}

// Marks the device as opened without a mixer, so EnsureOpen does not open one when the next clip
// is created.
void AudioSystem::OpenWithoutDevice() {
  if (D().mixer) Close();
  D().opened = true;
}

void AudioSystem::Close() {
  Device& d = D();
  if (d.mixer) {
    // Channels stop first, then the mixer closes, and the SDL subsystem under it goes last.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (d.sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  int generation = d.generation;
  d = Device{};
  d.generation = generation + 1;
}

bool AudioSystem::HasMixer() { return D().mixer; }
std::string AudioSystem::DriverName() { return D().driver; }

namespace audio_detail {
// 0 stands for "no mixer" and cannot clash with a real generation, since a successful open makes
// the number at least 1.
int MixerGeneration() { return D().mixer ? D().generation : 0; }
void EnsureOpen() {
  if (!D().opened) AudioSystem::Open();
}

namespace {
// Indexed by channel number; holds the ticket of the sound last started there, or 0.
std::vector<unsigned>& Owners() {
  static std::vector<unsigned> owners;
  return owners;
}
unsigned nextTicket = 1;
// Guards a channel that has been reused. If ticket 7 played on channel 3 and ticket 9 has taken it
// since, calls with ticket 7 are ignored and the newer sound is left alone.
bool Owns(int channel, unsigned ticket) {
  auto& o = Owners();
  return D().mixer && channel >= 0 && static_cast<std::size_t>(channel) < o.size() &&
         o[static_cast<std::size_t>(channel)] == ticket;
}
}  // namespace

int PlayChunk(void* chunk, bool loop, unsigned& ticket) {
  if (!D().mixer || chunk == nullptr) return -1;
  // The first -1 asks for any free channel. The loop count is -1 for endless and 0 for playing
  // once.
  int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: grow rather than cut a sound.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
    // An argument of -1 only reports the channel count, so 32 channels have just become 64 before
    // this second try.
    channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
  }
  if (channel < 0) return -1;
  auto& o = Owners();
  if (o.size() <= static_cast<std::size_t>(channel)) o.resize(static_cast<std::size_t>(channel) + 1, 0);
  ticket = nextTicket++;
  o[static_cast<std::size_t>(channel)] = ticket;
  return channel;
}

void HaltChannel(int channel, unsigned ticket) {
  if (!Owns(channel, ticket)) return;
  Mix_HaltChannel(channel);
  // Giving up the ticket turns a repeated halt or a late volume change into a no-op.
  Owners()[static_cast<std::size_t>(channel)] = 0;
}

void SetChannelVolume(int channel, unsigned ticket, float volume) {
  // Maps 0 to 1 onto the mixer's 0 to 128 with rounding: 0.7 gives 89.6 and becomes 90.
  if (Owns(channel, ticket)) Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void PauseChannel(int channel, unsigned ticket, bool pause) {
  if (!Owns(channel, ticket)) return;
  if (pause)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

}  // namespace audio_detail

// ---------------------------------------------------------------------------------------- clip
std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const std::uint8_t> bytes) {
  // Copies the bytes, so the caller's span may end after the call; FromShared shares the buffer
  // instead.
  return FromShared(std::move(name), std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), 0,
                    bytes.size());
}

std::shared_ptr<AudioClip> AudioClip::FromShared(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> buffer,
                                                 std::size_t offset, std::size_t length) {
  audio_detail::EnsureOpen();
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  // Compares length with what remains after offset, because offset + length could wrap around. In
  // a buffer of 100 bytes an offset of 60 allows up to 40.
  if (!buffer || offset > buffer->size() || length > buffer->size() - offset) {
    throw AudioError("audio clip \"" + clip->name_ + "\" lies past the end of its data");
  }
  clip->buffer_ = std::move(buffer);
  clip->bytes_ = std::span<const std::uint8_t>(clip->buffer_->data() + offset, length);
  const std::span<const std::uint8_t> bytes = clip->bytes_;
  if (bytes.empty()) throw AudioError("audio clip \"" + clip->name_ + "\" is empty");
  std::string problem;
  bool isWav = WavInfo(bytes, clip->length_, clip->frequency_, clip->channels_, problem);
  if (!problem.empty()) throw AudioError("audio clip \"" + clip->name_ + "\": " + problem);
  if (D().mixer) {
    // Decoding at load time makes a damaged file fail here, with the clip's name, and not at its
    // first playback.
    auto* chunk = static_cast<Mix_Chunk*>(clip->MixerChunk());
    if (chunk == nullptr) {
      throw AudioError("audio clip \"" + clip->name_ + "\" cannot be decoded: " + Mix_GetError());
    }
    if (!isWav) {
      Device& d = D();
      // The chunk is already in the device's format, so its size gives the length: 88200 bytes of
      // 16-bit mono are 44100 frames, or 2 seconds at 22050 Hz.
      double frames = static_cast<double>(chunk->alen) / (d.bytesPerSample * d.channels);
      clip->length_ = static_cast<float>(frames / d.frequency);
      clip->frequency_ = d.frequency;
      clip->channels_ = d.channels;
    }
  } else if (!isWav) {
    throw AudioError("audio clip \"" + clip->name_ +
                     "\" cannot be decoded: without an audio device only WAV is read");
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AudioError("audio clip file " + path + " cannot be opened");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string name =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // Only the last extension goes, so "music.intro.ogg" becomes "music.intro". A name whose only
  // dot comes first is kept whole.
  if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return FromBytes(std::move(name), bytes);
}

// Returns the chunk decoded for the mixer open now, decoding on first use and again after a
// reopen. Null means no mixer or a failed decode. The clip owns the chunk, so callers must not
// free it.
void* AudioClip::MixerChunk() {
  int generation = audio_detail::MixerGeneration();
  if (generation == 0) return nullptr;
  if (chunk_ != nullptr && chunkGeneration_ == generation) return chunk_;
  // A chunk decoded for an earlier device; freeing it needs no open mixer.
  if (chunk_ != nullptr) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  // The argument 1 makes the mixer close rw, even when decoding fails. A failure leaves chunk_
  // null, so the next call tries again.
  chunk_ = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  chunkGeneration_ = generation;
  return chunk_;
}

AudioClip::~AudioClip() {
  if (chunk_ != nullptr) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));  // halts the channels that play it
}

}  // namespace host
