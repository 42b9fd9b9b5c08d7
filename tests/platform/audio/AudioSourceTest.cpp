/*
 * Checks clip loading and source playback by stepping 0.1 s frames and asking the source whether
 * it still plays. The suite runs once without a device and once with the mixer opened silently,
 * and apart from a few checks tied to one mode both runs expect the same answers. Clip bytes are
 * built in memory, so playback tests need no sound files and know the exact clip length. The
 * fixture puts a started source on a node, and the tests then alternate between calls on it and
 * whole frames.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"

namespace {

using host::Application;
using host::AudioClip;
using host::AudioSource;

// A mono 16-bit PCM WAV of `seconds` of silence at `rate`.
std::vector<std::uint8_t> Wav(double seconds, int rate = 8000) {
  // For example 0.5 s at 8000 Hz gives 4000 frames and 8000 data bytes, so the vector holds 8044.
  std::uint32_t frames = static_cast<std::uint32_t>(seconds * rate);
  std::uint32_t data = frames * 2;
  // The zero fill past the 44-byte header is the silence itself, since signed 16-bit samples rest
  // at 0.
  std::vector<std::uint8_t> b(44 + data, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
  std::memcpy(&b[0], "RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes: 44 + data - 8.
  put32(4, 36 + data);
  std::memcpy(&b[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, static_cast<std::uint32_t>(rate));
  // Bytes per second: one channel of two bytes per frame. It has to agree with the block size of 2
  // and the 16 bits written below.
  put32(28, static_cast<std::uint32_t>(rate) * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&b[36], "data", 4);
  put32(40, data);
  return b;
}

// Runs on the frame loop with fixed 0.1 s frames; the audio device is whatever opens (the dummy
// driver under ctest), which must not change any answer.
class AudioTest : public ::testing::TestWithParam<bool> {
 protected:
  // Both resets come first, so nothing from an earlier parameter run leaks in. The frame at the
  // end takes the new source through one pass of the loop before a test starts timing it.
  void SetUp() override {
    Application::Reset();
    host::AudioSystem::Close();
    if (GetParam()) {
      host::AudioSystem::Open(true);
      ASSERT_TRUE(host::AudioSystem::HasMixer());
    } else {
      host::AudioSystem::OpenWithoutDevice();
    }
    node_ = host::Node::Create("speaker");
    source_ = node_->AddComponent<AudioSource>();
    Application::RunFrame(0.1f);
  }
  // node_ still holds its node while the audio system closes; it lets go when the fixture is
  // destroyed, after this.
  void TearDown() override {
    Application::Reset();
    host::AudioSystem::Close();
  }
  void Frames(int n) { Application::RunFrames(n, 0.1f); }

  std::shared_ptr<host::Node> node_;
  // Borrowed from node_. Once the node is destroyed it must not be used, which is why that test
  // asks through a ComponentRef.
  AudioSource* source_ = nullptr;
};

TEST_P(AudioTest, ClipLengthComesFromTheData) {
  auto clip = AudioClip::FromBytes("Click", Wav(0.5));
  EXPECT_EQ(clip->name(), "Click");
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->channels(), 1);
}

TEST_P(AudioTest, BadClipBytesNameTheClip) {
  std::vector<std::uint8_t> junk(100, 0x33);
  // An empty buffer and 100 bytes without a RIFF header must both fail. A try block is used rather
  // than EXPECT_THROW because the message has to be read as well.
  for (const auto& bytes : {std::vector<std::uint8_t>{}, junk}) {
    try {
      AudioClip::FromBytes("Broken", bytes);
      ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
    } catch (const host::AudioError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Broken\""), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(AudioClip::FromFile("/nonexistent/x.wav"), host::AudioError);
  // Ogg data is expected to be refused when no mixer is open. With a mixer the test expects
  // nothing either way.
  if (!GetParam()) {
    std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
    EXPECT_THROW(AudioClip::FromBytes("NoDecoder", ogg), host::AudioError);
  }
}

// A clip read in place keeps its buffer: after its maker lets go, and for a device opened anew.
TEST_P(AudioTest, AClipReadInPlaceKeepsItsBuffer) {
  const std::vector<std::uint8_t> wav = Wav(0.5);
  // Seven junk bytes in front and one behind: a clip that ignored its offset would meet 0x33
  // instead of the RIFF header.
  auto buffer = std::make_shared<std::vector<std::uint8_t>>(7 + wav.size() + 1, 0x33);
  std::memcpy(buffer->data() + 7, wav.data(), wav.size());
  auto clip = AudioClip::FromShared("Shared", buffer, 7, wav.size());
  EXPECT_EQ(buffer.use_count(), 2) << "the clip copied its bytes";
  buffer.reset();
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
  if (GetParam()) {
    // The test's own reference is gone by now, so a chunk for the reopened device can come only
    // from the buffer the clip holds.
    host::AudioSystem::Close();
    host::AudioSystem::Open(true);
    EXPECT_NE(clip->MixerChunk(), nullptr);
  }
  auto small = std::make_shared<const std::vector<std::uint8_t>>(wav);
  // Offset 1 makes the range end one byte past the buffer. The other offset starts beyond the end,
  // where an unsigned size minus offset would wrap to a huge number.
  for (std::size_t offset : {std::size_t{1}, wav.size() + 1}) {
    try {
      AudioClip::FromShared("Short", small, offset, wav.size());
      ADD_FAILURE() << "accepted offset " << offset;
    } catch (const host::AudioError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Short\""), std::string::npos) << e.what();
    }
  }
}

TEST_P(AudioTest, PlayLastsTheClipsLengthAndLoopsUntilStopped) {
  source_->SetClip(AudioClip::FromBytes("a", Wav(0.5)));
  source_->Play();
  EXPECT_TRUE(source_->isPlaying());
  Frames(4);  // 0.4 s
  EXPECT_TRUE(source_->isPlaying());
  Frames(2);  // 0.6 s
  EXPECT_FALSE(source_->isPlaying());

  source_->SetPitch(2.0f);  // twice as fast: over after 0.25 s
  source_->Play();
  Frames(3);
  EXPECT_FALSE(source_->isPlaying());

  source_->SetPitch(1.0f);
  source_->SetLoop(true);
  source_->Play();
  // 10 s, or twenty passes of the half-second clip.
  Frames(100);
  EXPECT_TRUE(source_->isPlaying());
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_P(AudioTest, OneShotsPlayForTheirOwnLength) {
  // No clip is set on the source, and the two shots overlap. After 0.5 s the first is over and the
  // second goes on; after 0.9 s both are.
  source_->PlayOneShot(AudioClip::FromBytes("shot", Wav(0.3)));
  source_->PlayOneShot(AudioClip::FromBytes("long", Wav(0.8)));
  EXPECT_TRUE(source_->isPlaying());
  Frames(5);
  EXPECT_TRUE(source_->isPlaying());  // the long one
  Frames(4);
  EXPECT_FALSE(source_->isPlaying());
  source_->PlayOneShot(AudioClip::FromBytes("again", Wav(1.0)));
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_P(AudioTest, PauseHoldsThePlaceAndSettingsStay) {
  source_->SetClip(AudioClip::FromBytes("a", Wav(1.0)));
  source_->SetVolume(1.7f);
  // Volume is clamped to 1.
  EXPECT_EQ(source_->volume(), 1.0f);
  source_->SetMute(true);
  source_->Play();
  Frames(4);
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  // The 2 s spent paused are longer than the whole clip, so a pause that let time run would show
  // up in the checks below.
  Frames(20);
  source_->UnPause();
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.4f, 1e-3f);
  Frames(7);  // 0.7 s more: past the clip's end
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(source_->mute());
}

TEST_P(AudioTest, DisablingOrDestroyingTheNodeStops) {
  source_->SetClip(AudioClip::FromBytes("a", Wav(2.0)));
  source_->Play();
  node_->SetActive(false);
  EXPECT_FALSE(source_->isPlaying());
  node_->SetActive(true);
  source_->Play();
  // The reference is taken before the destruction, so it can still be asked afterwards.
  host::ComponentRef<AudioSource> ref(source_);
  host::Destroy(node_.get());
  Frames(1);
  EXPECT_FALSE(ref.IsAlive());
}

// The lambda turns the bool into the test name's ending, as in
// Device/AudioTest.BadClipBytesNameTheClip/NoDevice.
INSTANTIATE_TEST_SUITE_P(Device, AudioTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Mixer" : "NoDevice"; });

}  // namespace
