/*
 * Exercises the preference stores from the public getters and setters down to the bytes on disk. A
 * value is turned to text by the serializer's encoders, encrypted, and kept either as Base64 in
 * the host's key-value store, with a separate list of keys, or in a binary file written on Save.
 * Stores are cached by the Preferences class, so tests reset that cache and reopen the backing
 * store to prove that data was really persisted. Several tests break the storage on purpose:
 * garbage files, writes cut short by a file size limit, and a killed process.
 */
#include "framework/res/Preferences.h"

#include "tests/framework/res/ResFixture.h"

#include "platform/prefs/PlayerPrefs.h"
#include "tests/common/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <csignal>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fw::Preferences;

// Gives each test its own directory and empty stores. Preferences, PlayerPrefs and ConfigBase hold
// process-wide state, so it is set up before and undone after each test.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the running test, which keeps the files of different tests
    // apart.
    dir = res_test::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    host::Application::SetPersistentDataPath(dir.string());
    host::PlayerPrefs::SetStorePath((dir / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    // Drops stores cached by an earlier test, which would otherwise go on serving their old
    // contents.
    Preferences::ResetForTests();
    fw::ConfigBase::SetResourcesRoot((dir / "Resources").string());
    fw::ConfigBase::Reset();
  }
  void TearDown() override {
    Preferences::ResetForTests();
    host::PlayerPrefs::Close();
    fw::ConfigBase::SetResourcesRoot({});
    fw::ConfigBase::Reset();
  }
  // A fresh process: the store reopened, the cache empty.
  static void Restart() {
    host::PlayerPrefs::Close();
    Preferences::ResetForTests();
  }
  // Undoes the storage layers in reverse, Base64 first and then the cipher, to give the text the
  // serializer produced. It works for stores using the default encryptor, not for one whose
  // encryptor was set to null.
  static std::string Plain(const std::string& hostKey) {
    fw::DefaultEncryptor e;
    auto bytes = e.Decode(fw::Base64Decode(host::PlayerPrefs::GetString(hostKey)));
    return {bytes.begin(), bytes.end()};
  }
  fs::path dir;
};

TEST_F(PreferencesTest, GlobalStoreWritesEncryptedEntriesAndItsKeyList) {
  auto global = Preferences::GetGlobalPreferences();
  // Asking twice must give the same object, so that callers share one set of values.
  EXPECT_EQ(global, Preferences::GetGlobalPreferences());
  EXPECT_EQ(global->Name(), "_GLOBAL_");
  global->SetInt("GameLevel", 12);
  EXPECT_EQ(host::PlayerPrefs::GetString("_GLOBAL_._KEYS_"), "GameLevel");
  EXPECT_EQ(Plain("_GLOBAL_.GameLevel"), "12");
  EXPECT_NE(host::PlayerPrefs::GetString("_GLOBAL_.GameLevel"), "12");
  global->SetBool("SoundSet", true);
  EXPECT_EQ(host::PlayerPrefs::GetString("_GLOBAL_._KEYS_"), "GameLevel,SoundSet");
  // Overwriting a known key must not list it a second time.
  global->SetInt("GameLevel", 13);
  EXPECT_EQ(host::PlayerPrefs::GetString("_GLOBAL_._KEYS_"), "GameLevel,SoundSet");

  Restart();
  auto again = std::dynamic_pointer_cast<fw::HostStorePreferences>(Preferences::GetGlobalPreferences());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Keys(), (std::vector<std::string>{"GameLevel", "SoundSet"}));
  EXPECT_EQ(again->GetInt("GameLevel"), 13);
  EXPECT_TRUE(again->GetBool("SoundSet"));
  EXPECT_EQ(again->GetInt("Missing"), 0);
  EXPECT_EQ(again->GetString("Missing", "dflt"), "dflt");
  // Reading with a default leaves no trace in the store.
  EXPECT_FALSE(host::PlayerPrefs::HasKey("_GLOBAL_.Missing"));
}

TEST_F(PreferencesTest, ValuesRoundTripWhateverTheLocale) {
  // A locale with a decimal comma must not change what is written.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the string the returned pointer
  // refers to.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  auto store = Preferences::GetPreferences("values");
  store->SetFloat("f", 0.1f);
  store->SetDouble("d", -1234.5678);
  // This is -(2^53 + 1), which a double cannot hold: a detour through floating point would bring
  // back ...992 instead of ...993.
  store->SetLong("l", -9007199254740993LL);
  // The bar joins array elements and the comma joins the key list, so a plain string holding both
  // shows that neither is treated as a separator here.
  store->SetString("s", "文字|,x");
  const auto when = fw::DateTime::FromCivil(2026, 3, 4, 5, 6, 7);
  store->SetObject("t", when);
  store->SetObject("v", fw::Version{1, 2, 3, -1});
  store->SetObject("list", std::vector<int>{1, 2, 3});
  EXPECT_EQ(Plain("values.f"), "0.1");
  EXPECT_EQ(Plain("values.d"), "-1234.5678");
  // The month comes first: 4 March is written as 03/04.
  EXPECT_EQ(Plain("values.t"), "03/04/2026 05:06:07");
  // The fourth part is -1, meaning not set, and is left out of the text; reading "1.2.3" gives -1
  // back.
  EXPECT_EQ(Plain("values.v"), "1.2.3");
  EXPECT_EQ(Plain("values.list"), "[1,2,3]");
  Restart();
  store = Preferences::GetPreferences("values");
  EXPECT_EQ(store->GetFloat("f"), 0.1f);
  EXPECT_EQ(store->GetDouble("d"), -1234.5678);
  EXPECT_EQ(store->GetLong("l"), -9007199254740993LL);
  EXPECT_EQ(store->GetString("s"), "文字|,x");
  EXPECT_EQ(store->GetObject<fw::DateTime>("t"), when);
  EXPECT_EQ(store->GetObject<fw::Version>("v"), (fw::Version{1, 2, 3, -1}));
  EXPECT_EQ(store->GetObject<std::vector<int>>("list"), (std::vector<int>{1, 2, 3}));
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(PreferencesTest, RemoveAndRemoveAllKeepTheKeyListHonest) {
  auto store = std::dynamic_pointer_cast<fw::HostStorePreferences>(Preferences::GetPreferences("s"));
  store->SetInt("a", 1);
  host::PlayerPrefs::SetString("s.stray", "x");  // not in the key list
  // Remove deletes the entry even though the list does not know the key, and leaves the list as it
  // was.
  store->Remove("stray");
  EXPECT_FALSE(host::PlayerPrefs::HasKey("s.stray"));
  EXPECT_EQ(host::PlayerPrefs::GetString("s._KEYS_"), "a");
  // Removing the last listed key deletes the list entry itself instead of leaving an empty one.
  store->Remove("a");
  EXPECT_FALSE(host::PlayerPrefs::HasKey("s._KEYS_"));

  store->SetInt("b", 2);
  host::PlayerPrefs::SetString("s.other", "x");
  // RemoveAll works from the key list, so "s.b" goes while the unlisted "s.other" stays.
  store->RemoveAll();
  EXPECT_FALSE(host::PlayerPrefs::HasKey("s.b"));
  EXPECT_TRUE(host::PlayerPrefs::HasKey("s.other"));
  EXPECT_TRUE(store->Keys().empty());
}

TEST_F(PreferencesTest, ArraysJoinWithBarsAndEmptyPartsReadAsDefaults) {
  auto factory = std::make_shared<fw::HostStorePreferencesFactory>();
  // Without an encryptor the text is stored as it is, which lets the test read and plant raw
  // values.
  factory->SetEncryptor(nullptr);
  Preferences::SetFactory(factory);
  auto store = Preferences::GetPreferences("plain");
  store->SetArray<std::string>("names", {"a", "b"});
  EXPECT_EQ(host::PlayerPrefs::GetString("plain.names"), "a|b");
  host::PlayerPrefs::SetString("plain.nums", "4||6");
  // "4||6" splits into three parts; the empty middle one becomes the element type's default, 0.
  // The untyped read below leaves it as an empty any instead, so a caller can tell it from a
  // stored 0.
  EXPECT_EQ(store->GetArray<int>("nums"), (std::vector<int>{4, 0, 6}));
  auto untyped = store->GetArray("nums", fw::ValueType::Of<int>(), {});
  ASSERT_EQ(untyped.size(), 3u);
  EXPECT_FALSE(untyped[1].has_value());
}

TEST_F(PreferencesTest, BadStoredTextFailsTheRead) {
  auto store = Preferences::GetPreferences("bad");
  host::PlayerPrefs::SetString("bad.x", "not base64!");
  EXPECT_THROW(store->GetInt("x"), std::invalid_argument);
  // Valid Base64 this time, but three bytes are not a whole number of 16-byte cipher blocks, so
  // the failure comes from the decryption step and has another type.
  host::PlayerPrefs::SetString("bad.y", fw::Base64Encode({1, 2, 3}));
  EXPECT_THROW(store->GetInt("y"), fw::CryptoError);
}

TEST_F(PreferencesTest, BinaryStoreWritesOnSaveAndSurvivesABadFile) {
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  auto store = std::dynamic_pointer_cast<fw::BinaryFilePreferences>(Preferences::GetPreferences("bin"));
  ASSERT_TRUE(store);
  store->SetInt("level", 7);
  store->SetObject("gone", std::any(), fw::ValueType::Of<int>());
  // Setting a value changes memory alone; the file appears with Save.
  EXPECT_FALSE(fs::exists(store->GetFullFileName()));
  store->Save();
  EXPECT_TRUE(fs::exists(dir / "bin" / "prefs.dat"));

  Preferences::ResetForTests();
  // The binary factory is installed again after each reset, before the first store is requested,
  // since it decides which kind of store is opened.
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  EXPECT_EQ(Preferences::GetPreferences("bin")->GetInt("level"), 7);

  std::ofstream(dir / "bin" / "prefs.dat", std::ios::binary | std::ios::trunc) << "garbage!";
  // Must be in place before the store is opened below, because the warning is logged while
  // loading.
  res_test::LogCapture log;
  Preferences::ResetForTests();
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  auto broken = std::dynamic_pointer_cast<fw::BinaryFilePreferences>(Preferences::GetPreferences("bin"));
  EXPECT_TRUE(broken->Dict().empty());
  EXPECT_TRUE(log.Contains(fw::LogLevel::Warning, "Load failed >> "));
  broken->Save();  // empty: the file goes
  EXPECT_FALSE(fs::exists(dir / "bin" / "prefs.dat"));
}

TEST_F(PreferencesTest, BinaryStoreKeepsTheSavedFileWhenAWriteFails) {
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  auto store = std::dynamic_pointer_cast<fw::BinaryFilePreferences>(Preferences::GetPreferences("bin"));
  for (int i = 0; i < 500; ++i) store->SetInt("k" + std::to_string(i), i);
  store->Save();
  // Changed after the good save, so k0 tells which version the file holds later: 0 for the old
  // one, -1 for the new.
  store->SetInt("k0", -1);
  {
    // Small enough that even the buffered tail fails only at the final flush.
    test_support::FileSizeLimit full(16);
    EXPECT_THROW(store->Save(), std::exception);
  }
  Preferences::ResetForTests();
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  auto reread = std::dynamic_pointer_cast<fw::BinaryFilePreferences>(Preferences::GetPreferences("bin"));
  EXPECT_EQ(reread->Dict().size(), 500u);
  EXPECT_EQ(reread->GetInt("k0"), 0);
  EXPECT_EQ(reread->GetInt("k499"), 499);
  // One entry, the saved file: the failed write left no temporary beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bin"), fs::directory_iterator()), 1);
}

// A full disk: writes go on in memory, in order, and reach the disk once there is room; the
// listener hears once per outage.
TEST_F(PreferencesTest, WritesRefusedByAFullDiskAreKeptAndWrittenLaterInOrder) {
  auto store = Preferences::GetGlobalPreferences();
  store->SetInt("level", 12);
  store->SetInt("gone", 1);
  // Collects what the listener is told, so that its size counts the outages reported.
  std::vector<std::string> told;
  Preferences::SetWriteProblemListener([&](const std::string& what) { told.push_back(what); });
  const fs::path wal = dir / "prefs.sqlite-wal";
  // Limits files to the write-ahead log's present size plus 16 bytes. SQLite appends a frame made
  // of a 24-byte header and a page, so not even the header fits. The size is measured at each call
  // because the log has grown by the second outage.
  auto fill = [&] { return test_support::FileSizeLimit(static_cast<std::size_t>(fs::file_size(wal)) + 16); };
  {
    auto full = fill();
    // The same key is written twice, 13 and then 14, so replaying the waiting writes out of order
    // would leave the wrong value.
    store->SetInt("level", 13);
    store->SetString("new", "fresh");  // a new key: its key list waits too
    store->Remove("gone");
    store->SetInt("level", 14);
    // Reads must see the waiting writes, including the removal, although none has reached the
    // disk.
    EXPECT_EQ(store->GetInt("level"), 14);
    EXPECT_EQ(store->GetString("new"), "fresh");
    EXPECT_FALSE(store->ContainsKey("gone"));
    EXPECT_TRUE(Preferences::AnyPendingWrites());
    EXPECT_FALSE(Preferences::RetryPendingWrites());
    // With the disk still full, Save must return without throwing.
    store->Save();
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("prefs.sqlite"), std::string::npos) << told[0];
  // The limit ended with the scope above, so the retry now gets through and empties the queue.
  EXPECT_TRUE(Preferences::RetryPendingWrites());
  EXPECT_FALSE(Preferences::AnyPendingWrites());
  {
    auto full = fill();
    store->SetInt("level", 15);
  }
  EXPECT_EQ(told.size(), 2u);  // a second outage is told again
  store->SetInt("other", 2);   // the next write takes the waiting ones first
  EXPECT_FALSE(Preferences::AnyPendingWrites());

  Restart();
  auto reread = Preferences::GetGlobalPreferences();
  // 15 was written during the second outage and reached the disk along with "other".
  EXPECT_EQ(reread->GetInt("level"), 15);
  EXPECT_EQ(reread->GetString("new"), "fresh");
  EXPECT_FALSE(reread->ContainsKey("gone"));
  EXPECT_EQ(reread->GetInt("other"), 2);
  auto* host = dynamic_cast<fw::HostStorePreferences*>(reread.get());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Keys(), (std::vector<std::string>{"level", "new", "other"}));
}

// A value that cannot be read is copied as it is stored before anything replaces it, and its
// reason is said even where the failing encoder's own message is empty.
TEST_F(PreferencesTest, AnUnreadableValueIsKeptAsACopyAndItsReasonIsNamed) {
  auto store = Preferences::GetGlobalPreferences();
  // A valid string but a broken JSON list, so storing it works and reading it as a vector fails.
  store->SetString("BrushIds", "[1, 4");
  // The raw stored form, still encrypted, to show below that the copy is taken byte for byte.
  const std::string stored = host::PlayerPrefs::GetString("_GLOBAL_.BrushIds");
  try {
    store->GetObject<std::vector<int>>("BrushIds");
    ADD_FAILURE() << "the broken list was read";
  } catch (const std::exception& e) {
    // The exception carries no message of its own, so a caller must use ErrorText to get a reason
    // to show or log.
    EXPECT_STREQ(e.what(), "");
    const std::string text = Preferences::ErrorText(e);
    EXPECT_EQ(text.rfind("JSON line 1", 0), 0u) << text;
  }
  EXPECT_EQ(store->KeepCopy("BrushIds"), "BrushIds.unreadable-1");
  EXPECT_EQ(store->KeepCopy("BrushIds"), "BrushIds.unreadable-1");  // the same text is kept once
  store->SetString("BrushIds", "[1, 4, ");
  // The text differs from the first copy, so it gets the next number and the first copy is not
  // overwritten.
  EXPECT_EQ(store->KeepCopy("BrushIds"), "BrushIds.unreadable-2");
  store->SetString("BrushIds", "[1, 4");
  // A key with no value has nothing to copy and gives an empty name.
  EXPECT_EQ(store->KeepCopy("absent"), "");
  // Replacing the value with a good list must leave both copies alone.
  store->SetObject<std::vector<int>>("BrushIds", {1});
  EXPECT_EQ(host::PlayerPrefs::GetString("_GLOBAL_.BrushIds.unreadable-1"), stored);
  // The copy is also an ordinary key that the same store can decrypt and read.
  EXPECT_EQ(store->GetString("BrushIds.unreadable-2"), "[1, 4, ");

  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  auto bin = Preferences::GetPreferences("bin");
  bin->SetString("x", "{");
  EXPECT_EQ(bin->KeepCopy("x"), "x.unreadable-1");
  EXPECT_EQ(bin->GetString("x.unreadable-1"), "{");
}

// A Save killed between writing its temporary and renaming it leaves the temporary; the next
// open clears it and keeps the saved file.
TEST_F(PreferencesTest, BinaryStoreClearsTemporariesAKilledSaveLeft) {
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  auto store = std::dynamic_pointer_cast<fw::BinaryFilePreferences>(Preferences::GetPreferences("bin"));
  store->SetInt("level", 7);
  store->Save();
  // Shaped like a temporary of this store: the saved file's name, two numbers and ".tmp". The
  // other file shares just the extension, and must survive the clean-up.
  const fs::path stale = dir / "bin" / "prefs.dat.3.12345.tmp";
  std::ofstream(stale, std::ios::binary) << std::string(4 << 20, 'x');
  std::ofstream(dir / "bin" / "notes.tmp") << "not ours";
  Preferences::ResetForTests();
  Preferences::SetFactory(std::make_shared<fw::BinaryFilePreferencesFactory>());
  // This first request opens the store, which triggers the clean-up, so the file checks have to
  // come after it.
  EXPECT_EQ(Preferences::GetPreferences("bin")->GetInt("level"), 7);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(dir / "bin" / "notes.tmp"));
}

TEST_F(PreferencesTest, ConfirmedWritesSurviveAKilledProcess) {
  const std::string progress = (dir / "confirmed").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A SQLite connection must not be carried across a fork, so the child drops the inherited one
    // and opens its own.
    host::PlayerPrefs::Close();
    Preferences::ResetForTests();
    auto store = Preferences::GetGlobalPreferences();
    // The child never leaves this loop by itself; it runs until killed, and so does not go on into
    // the test framework's own code.
    for (int i = 0;; ++i) {
      store->SetInt("k" + std::to_string(i % 50), i);
      // Written only after the set returned, and renamed into place so a kill never leaves it half written.
      { std::ofstream(progress + ".tmp", std::ios::trunc) << i; }
      std::rename((progress + ".tmp").c_str(), progress.c_str());
    }
  }
  // Waits up to 200 times 10 ms, about two seconds, for more than 300 confirmed writes. Until the
  // child has renamed its first progress file, opening it fails and the loop just tries again.
  for (int waited = 0; waited < 200; ++waited) {
    std::ifstream in(progress);
    int n = -1;
    if (in >> n && n > 300) break;
    usleep(10000);
  }
  kill(child, SIGKILL);
  // Waits for the child to be gone, so that nothing writes to the store or the progress file while
  // they are read.
  waitpid(child, nullptr, 0);
  int confirmed = -1;
  std::ifstream(progress) >> confirmed;
  ASSERT_GT(confirmed, 0);
  Restart();
  auto store = Preferences::GetGlobalPreferences();
  // Every value confirmed (the last 50 of them hold the newest value of their key) is there.
  for (int i = std::max(0, confirmed - 49); i <= confirmed; ++i) {
    // At least i, not exactly i, because the child may have been killed after a set but before
    // confirming it. With 320 confirmed, a write of 321 goes to k21, where the loop expects 271 or
    // newer.
    EXPECT_GE(store->GetInt("k" + std::to_string(i % 50), -1), i) << i;
  }
}

TEST(PreferenceEncoding, SerializerPicksEncodersByPriority) {
  fw::DefaultSerializer s;
  auto list = s.Encoders();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(dynamic_cast<fw::PrimitiveTypeEncoder*>(list[0].get()));
  EXPECT_TRUE(dynamic_cast<fw::VersionTypeEncoder*>(list[1].get()));
  EXPECT_TRUE(dynamic_cast<fw::JsonTypeEncoder*>(list[2].get()));
  // Adding an encoder that is already present does not list it twice.
  s.AddTypeEncoder(list[0]);
  EXPECT_EQ(s.Encoders().size(), 3u);

  EXPECT_EQ(s.Serialize(3, fw::ValueType::Of<int>()), "3");
  EXPECT_EQ(s.Serialize(true, fw::ValueType::Of<bool>()), "True");
  // Booleans are written as "True" but read without regard to case.
  EXPECT_EQ(std::any_cast<bool>(s.Deserialize("tRUE", fw::ValueType::Of<bool>())), true);
  EXPECT_EQ(std::any_cast<std::string>(s.Deserialize("", fw::ValueType::Of<std::string>())), "");
  // Empty text is a valid string but not a number, so the same input succeeds or fails by the
  // requested type.
  EXPECT_THROW(s.Deserialize("", fw::ValueType::Of<int>()), std::invalid_argument);
  EXPECT_THROW(s.Serialize(std::any(), fw::ValueType::Of<int>()), std::invalid_argument);

  // Takes out the JSON encoder, after which none of the remaining ones accepts a vector.
  s.RemoveTypeEncoder(list[2]);
  try {
    s.Deserialize("[1]", fw::ValueType::Of<std::vector<int>>());
    FAIL();
  } catch (const fw::NotSupportedError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("This value \"", 0), 0u) << e.what();
  }
}

TEST(PreferenceEncoding, EncryptorChecksSizesAndRoundTrips) {
  fw::DefaultEncryptor e;
  // Padding is always added: empty input fills one whole block of 16 bytes, and the 17 bytes below
  // become 32.
  EXPECT_EQ(e.Encode({}).size(), 16u);
  const std::vector<std::uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  EXPECT_EQ(e.Decode(e.Encode(data)), data);
  EXPECT_EQ(e.Encode(data).size(), 32u);
  // 15 bytes cannot be whole blocks, so decoding refuses them.
  EXPECT_THROW(e.Decode(std::vector<std::uint8_t>(15, 0)), fw::CryptoError);
  // The key's length selects the AES variant, 24 bytes giving AES-192. An empty IV is accepted
  // here, whereas one of the wrong length is refused, as the last check shows.
  fw::DefaultEncryptor aes192(std::vector<std::uint8_t>(24, 'k'), {});
  EXPECT_EQ(aes192.Decode(aes192.Encode(data)), data);
  EXPECT_NE(aes192.Encode(data), e.Encode(data));
  try {
    fw::DefaultEncryptor bad(std::vector<std::uint8_t>(15, 'k'), {});
    FAIL();
  } catch (const std::invalid_argument& err) {
    EXPECT_STREQ(err.what(), "The 'Key' must be 16byte 24byte or 32byte!");
  }
  EXPECT_THROW(fw::DefaultEncryptor(std::vector<std::uint8_t>(16, 'k'), std::vector<std::uint8_t>(8, 'i')),
               std::invalid_argument);
}

TEST(PreferenceEncoding, LongDataGoesThroughTheCipherInPieces) {
  // The cipher takes int lengths; small pieces exercise the same path data past 2 GiB takes.
  std::vector<std::uint8_t> data(1000);
  // The cast keeps the low byte, so the pattern wraps: index 9 gives 279, stored as 23.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
  fw::DefaultEncryptor whole;
  const auto expected = whole.Encode(data);
  // The sizes cover a single byte, exactly one block, a size that is not a multiple of the block,
  // and one that leaves a last piece of 1 byte out of 1000. The output must not depend on the
  // piece size.
  for (std::size_t piece : {1u, 16u, 100u, 999u}) {
    fw::DefaultEncryptor chunked;
    chunked.SetUpdateChunk(piece);
    EXPECT_EQ(chunked.Encode(data), expected) << piece;
    EXPECT_EQ(chunked.Decode(expected), data) << piece;
    // 1000 bytes are padded to 1008; dropping the last leaves 1007, which is not a whole number of
    // blocks, whatever the piece size.
    EXPECT_THROW(chunked.Decode(std::vector<std::uint8_t>(expected.begin(), expected.end() - 1)), fw::CryptoError);
  }
}

TEST(PreferenceEncoding, DefaultKeyAndIvGiveTheKnownCiphertextAndASettingReplacesThem) {
  // Saves written before stay readable: the default key and IV give this exact ciphertext of "12".
  fw::ConfigBase::Reset();
  fw::DefaultEncryptor e;
  const std::string stored = fw::Base64Encode(e.Encode({'1', '2'}));
  fw::DefaultEncryptor reference(std::vector<std::uint8_t>{'H', 'n', '4', 'c', 'J', '9', 's', 'Y', 'b', '3', 'G', 'f',
                                                           'V', '6', 'U', 'e'},
                                 std::vector<std::uint8_t>{'R', 'k', '8', 'v', 'Q', '2', 'm', 'T', 'z', '5', 'L', 'p',
                                                           'X', '7', 'W', 'd'});
  EXPECT_EQ(stored, fw::Base64Encode(reference.Encode({'1', '2'})));

  const auto root = res_test::FreshDir("cipher-setting");
  fw::ConfigBase::SetResourcesRoot(root.string());
  res_test::WriteFile(root / "Config" / "FrameworkRuntimeConfig.json",
                      R"({"PrefsKey": "0123456789abcdef0123456789abcdef", "PrefsIV": "fedcba9876543210"})");
  // The configuration is cached, so it is reset after the file is written and before the next
  // encryptor is built, which then picks up the key and IV from it.
  fw::ConfigBase::Reset();
  fw::DefaultEncryptor configured;
  EXPECT_NE(fw::Base64Encode(configured.Encode({'1', '2'})), stored);
  // A configured pair changes the ciphertext but must still decrypt its own output.
  EXPECT_EQ(configured.Decode(configured.Encode({'1', '2'})), (std::vector<std::uint8_t>{'1', '2'}));
  // This test has no fixture to clean up after it, so it puts the process-wide configuration back
  // itself; later encryptors would otherwise use the test's settings.
  fw::ConfigBase::SetResourcesRoot({});
  fw::ConfigBase::Reset();
}

}  // namespace
