#pragma once

// Internal glue between clips and sources; only platform/audio's own .cpp files use it.

namespace host::audio_detail {

// The open mixer's generation (0 when none), so chunks of a closed device are never reused.
int MixerGeneration();
void EnsureOpen();

// Mixer channels: plays `chunk` (an Mix_Chunk*), returning the channel and a ticket that later
// calls must present, so a channel reused by another sound is never touched.
int PlayChunk(void* chunk, bool loop, unsigned& ticket);
void HaltChannel(int channel, unsigned ticket);
void SetChannelVolume(int channel, unsigned ticket, float volume);
void PauseChannel(int channel, unsigned ticket, bool pause);

}  // namespace host::audio_detail
