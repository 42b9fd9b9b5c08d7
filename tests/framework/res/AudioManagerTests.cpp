/*
 * Drives the audio manager through its single, pooled, world and background players, using short
 * silent clips generated here. Loads finish in later frames, so a test calls a play method, runs
 * Settle and only then looks at the players. The volume tests pin which players follow
 * SoundEffectVolume and when they take it over. The last two tests close the game while a load is
 * still pending.
 */
#include "framework/res/AudioManager.h"

#include "tests/framework/res/ResFixture.h"

#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

namespace {

// A mono 16-bit PCM WAV of `seconds` of silence.
std::string Wav(float seconds) {
  const int rate = 8000;
  // At 8000 samples a second, 0.2 seconds give 1600 samples, which at two bytes each make 3200
  // bytes of data.
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t data = samples * 2;
  std::string w;
  // WAV numbers are little-endian, so the low byte is written first whatever the machine's own
  // order.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF); };
  w += "RIFF";
  // The RIFF size counts what follows its own 8-byte header: 36 bytes of header fields plus the
  // data, so 3236 for the 0.2 second clip in a file of 3244 bytes.
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second: the sample rate times two bytes for one 16-bit channel.
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(data);
  w += std::string(data, '\0');
  return w;
}

class AudioManagerTest : public res_test::ResTest {
 protected:
  void ExtraContent(const res_test::fs::path& folder) override {
    res_test::WriteFile(folder / "Assets" / "Res" / "Audio" / "Click.wav", Wav(0.2f));
    res_test::WriteFile(folder / "Assets" / "Res" / "Audio" / "Music.wav", Wav(1.0f));
  }
  void SetUp() override {
    ResTest::SetUp();
    // The audio system and the package are brought up before the manager that plays through them.
    host::AudioSystem::Open(true);
    InitPackage();
    audio = &fw::Game::AddSingleton<fw::AudioManager>();
  }
  // Gives pending loads three frames to complete and start their sound; without it the checks
  // would look at players whose clip has not arrived.
  void Settle() {
    for (int i = 0; i < 3; ++i) Frame();
  }
  fw::AudioManager* audio = nullptr;
};

const std::string kClick = "Assets/Res/Audio/Click.wav";
const std::string kMusic = "Assets/Res/Audio/Music.wav";

TEST_F(AudioManagerTest, StartsWithTheDocumentedSettings) {
  EXPECT_FLOAT_EQ(audio->BackgroundVolume(), 0.6f);
  EXPECT_FLOAT_EQ(audio->SoundEffectVolume, 0.05f);
  EXPECT_FALSE(audio->Mute());
  EXPECT_EQ(audio->BackgroundAudio()->Priority(), 0);
  EXPECT_EQ(audio->SingleAudio()->Priority(), 10);
  EXPECT_EQ(audio->MultiplePriority, 20);
  EXPECT_EQ(audio->WorldPriority, 30);
  EXPECT_EQ(audio->RootNode()->name(), "Audio");
}

TEST_F(AudioManagerTest, ZeroEffectVolumeSilencesSingleAndPooledOnly) {
  audio->SoundEffectVolume = 0.0f;
  audio->PlaySingleSound(kClick, true, 1.0f);
  audio->PlayMultipleSound(kClick, false, 1.0f);
  auto target = host::Node::Create("Target");
  audio->PlayWorldSound(target.get(), kClick, true, 1.0f);
  audio->PlayBackgroundMusic(kMusic, true, 1.0f);
  Settle();
  EXPECT_FALSE(audio->IsPlayingSingleSound());
  // At zero volume the pooled call does not even create a player.
  EXPECT_TRUE(audio->MultipleAudio().empty());
  EXPECT_TRUE(audio->BackgroundAudio()->IsPlaying());
  ASSERT_NE(audio->WorldSource(target.get()), nullptr);
  EXPECT_TRUE(audio->WorldSource(target.get())->isPlaying());
  // The world sound is started all the same and is merely inaudible, so it keeps a source that can
  // be queried.
  EXPECT_FLOAT_EQ(audio->WorldSource(target.get())->volume(), 0.0f);
}

TEST_F(AudioManagerTest, PooledPlayersKeepTheirVolumeAndIdleOnesAreReused) {
  audio->SoundEffectVolume = 1.0f;
  audio->PlaySingleSound(kMusic, true, 1.0f);
  audio->PlayMultipleSound(kMusic, false, 1.0f);
  audio->PlayMultipleSound(kMusic, false, 1.0f);
  Settle();
  // Raising SoundEffectVolume to 1 does not reach the single player, which still has the starting
  // 0.05; the pooled players below are created after the change and get 1.
  EXPECT_FLOAT_EQ(audio->SingleAudio()->Volume(), 0.05f);
  ASSERT_EQ(audio->MultipleAudio().size(), 2u);
  EXPECT_FLOAT_EQ(audio->MultipleAudio()[0]->Volume(), 1.0f);
  audio->SoundEffectVolume = 0.5f;
  audio->StopMultipleSound("Music");  // the clip's host name, not its path
  EXPECT_FALSE(audio->MultipleAudio()[0]->IsPlaying());
  // Both pooled players were stopped by name, so this clip goes to the first idle one. The pool
  // stays at two, and the reused player keeps the volume 1 it was created with although the
  // setting is now 0.5.
  audio->PlayMultipleSound(kClick, false, 1.0f);
  Settle();
  EXPECT_EQ(audio->MultipleAudio().size(), 2u);
  EXPECT_FLOAT_EQ(audio->MultipleAudio()[0]->Volume(), 1.0f);
  audio->ClearIdleMultipleAudioSource();
  ASSERT_EQ(audio->MultipleAudio().size(), 1u);  // the first one plays, the second was idle
  audio->PlayMultipleSound(kMusic, false, 1.0f);
  Settle();
  ASSERT_EQ(audio->MultipleAudio().size(), 2u);
  // The remaining player was busy, so a new one was made, and it takes the current 0.5.
  EXPECT_FLOAT_EQ(audio->MultipleAudio()[1]->Volume(), 0.5f);
}

TEST_F(AudioManagerTest, PauseIsVolumeOnlyAndMuteReachesEverySource) {
  audio->PauseBackgroundMusic();  // stopped: nothing happens
  EXPECT_FLOAT_EQ(audio->BackgroundAudio()->Volume(), 0.6f);
  audio->PlayBackgroundMusic(kMusic, true, 1.0f);
  Settle();
  audio->PauseBackgroundMusic();
  EXPECT_FLOAT_EQ(audio->BackgroundAudio()->Volume(), 0.0f);
  // A paused track still counts as playing, because pausing only sets the volume to 0.
  EXPECT_TRUE(audio->BackgroundAudio()->IsPlaying());
  audio->UnPauseBackgroundMusic();
  EXPECT_FLOAT_EQ(audio->BackgroundAudio()->Volume(), 0.6f);

  auto target = host::Node::Create("Target");
  audio->PlayWorldSound(target.get(), kMusic, true, 1.0f);
  Settle();
  audio->SetMute(true);
  audio->PlayMultipleSound(kMusic, false, 1.0f);
  Settle();
  // The pool was empty until now, so back() is the player created while mute was on: new players
  // start muted too.
  EXPECT_TRUE(audio->MultipleAudio().back()->Mute());
  audio->SetMute(false);
  EXPECT_FALSE(audio->WorldSource(target.get())->mute());
  EXPECT_FALSE(audio->BackgroundAudio()->Mute());

  // A target destroyed elsewhere is skipped and dropped.
  host::Destroy(target.get());
  Frame();
  audio->StopAllWorldSound();
  audio->ClearIdleWorldAudioSource();
  // The local handle still holds the node's address, which can therefore serve as lookup key after
  // the destruction.
  EXPECT_EQ(audio->WorldSource(target.get()), nullptr);
}

TEST_F(AudioManagerTest, AFailedLoadKeepsWhatPlaysAndIsLogged) {
  audio->PlayBackgroundMusic(kMusic, true, 1.0f);
  Settle();
  audio->PlayBackgroundMusic("Assets/Res/Audio/Missing.wav", true, 1.0f);
  Settle();
  // The failed request must not stop or clear the track that was already playing.
  EXPECT_TRUE(audio->BackgroundAudio()->IsPlaying());
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "Assets/Res/Audio/Missing.wav"));
}

TEST_F(AudioManagerTest, ALoadCompletingAfterTheManagerWentPlaysNothing) {
  audio->PlayMultipleSound(kClick, false, 1.0f);
  // The manager goes while its load is pending; the audio pointer must not be used after this.
  fw::Game::Close();
  Settle();  // nothing to touch: must not crash
  SUCCEED();
}

// The run ends with the load pending and its routine dropped, as a session's close does.
TEST_F(AudioManagerTest, ClosingLetsGoOfPendingLoadsAndTheirFacade) {
  audio->PlayMultipleSound(kClick, false, 1.0f);
  // A weak pointer watches the facade without keeping it alive, so whatever still holds it shows
  // up below.
  std::weak_ptr<fw::IRes> facade = audio->Res();
  fw::Game::Close();
  host::Application::Reset();
  EXPECT_TRUE(facade.expired()) << "a pending request kept the facade and what it loaded";
  // front() is evaluated only when the check fails, which means the list has an entry.
  EXPECT_TRUE(log.Of(fw::LogLevel::Error).empty()) << log.Of(fw::LogLevel::Error).front();
}

}  // namespace
