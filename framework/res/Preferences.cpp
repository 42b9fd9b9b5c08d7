/*
 * Keeps named stores of typed values, each value held as text under a key. A registry creates one
 * store per name through a factory and shares it afterwards; typed calls pass through the
 * serializer and end in the store's ReadText or WriteText. The host store writes to PlayerPrefs at
 * once and queues what fails, so its reads must look in the queue first. The file store works on a
 * dictionary in memory, loaded at construction and written to disk only by Save.
 */
#include "framework/res/Preferences.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/kernel/Log.h"
#include "framework/kernel/TypeName.h"
#include "platform/assets/AssetTypes.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"

namespace fw {

// -------------------------------------------------------------------------------- Preferences
namespace {

// State shared by the static Preferences calls. A factory that was set explicitly wins;
// defaultFactory is filled only when a store is needed and none was set.
struct Registry {
  std::map<std::string, std::shared_ptr<Preferences>> cache;
  std::shared_ptr<Preferences::IFactory> factory;
  std::shared_ptr<Preferences::IFactory> defaultFactory;
  Preferences::WriteProblemListener writeProblem;
};

// The function-local static is built on first use, so the registry is ready even when a static
// initialiser elsewhere asks for it.
Registry& Get() {
  static Registry r;
  return r;
}

std::vector<std::uint8_t> Utf8(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

}  // namespace

std::shared_ptr<Preferences> Preferences::GetGlobalPreferences() { return GetPreferences(GLOBAL_NAME); }

// The first request for a name decides which factory builds its store. A later SetFactory affects
// only names that are not in the cache yet.
std::shared_ptr<Preferences> Preferences::GetPreferences(const std::string& name) {
  auto& r = Get();
  auto it = r.cache.find(name);
  if (it != r.cache.end()) {
    return it->second;
  }
  std::shared_ptr<IFactory> factory = r.factory;
  if (!factory) {
    if (!r.defaultFactory) {
      r.defaultFactory = std::make_shared<HostStorePreferencesFactory>();
    }
    factory = r.defaultFactory;
  }
  auto store = factory->Create(name);
  r.cache[name] = store;
  return store;
}

void Preferences::SaveAll() {
  for (auto& [name, store] : Get().cache) {
    store->Save();
  }
}

// The map is moved out first, so the registry is already empty while the stores are being deleted,
// and the next GetPreferences builds a new store. The clear gives the moved-from map a defined
// state. Only stores present in the cache are deleted; names not opened since it was last emptied
// are not touched.
void Preferences::DeleteAll() {
  auto cache = std::move(Get().cache);
  Get().cache.clear();
  for (auto& [name, store] : cache) {
    store->Delete();
  }
}

std::shared_ptr<Preferences::IFactory> Preferences::Factory() { return Get().factory; }

void Preferences::SetFactory(std::shared_ptr<IFactory> factory) { Get().factory = std::move(factory); }

void Preferences::ResetForTests() {
  Get().cache.clear();
  Get().factory.reset();
  Get().defaultFactory.reset();
  Get().writeProblem = nullptr;
}

void Preferences::SetWriteProblemListener(WriteProblemListener listener) { Get().writeProblem = std::move(listener); }

bool Preferences::RetryPendingWrites() {
  bool all = true;
  for (auto& [name, store] : Get().cache) {
    // RetryPending stands on the left of && so that it runs for every store; the other way round,
    // the first failure would skip the remaining ones.
    all = store->RetryPending() && all;
  }
  return all;
}

bool Preferences::AnyPendingWrites() {
  return std::any_of(Get().cache.begin(), Get().cache.end(),
                     [](const auto& entry) { return entry.second->HasPendingWrites(); });
}

// Joins the messages of a nested exception chain from the outside in: "load failed" wrapping "disk
// full" gives "load failed: disk full". A level without text is left out, and if the whole chain
// has none the innermost type name stands in.
std::string Preferences::ErrorText(const std::exception& e) {
  std::string text = e.what();
  std::string inner;
  try {
    // Returns normally when the exception carries no nested one, which leaves inner empty and ends
    // the recursion.
    std::rethrow_if_nested(e);
  } catch (const std::exception& nested) {
    inner = ErrorText(nested);
  } catch (...) {
    inner = "unknown error";
  }
  if (text.empty()) {
    return inner.empty() ? RuntimeFullTypeName(typeid(e)) : inner;
  }
  return inner.empty() ? text : text + ": " + inner;
}

// A missing value adds no text but keeps its separators, so positions survive: three values with
// the middle one missing give first, separator, separator, third.
std::string Preferences::JoinArray(ISerializer& serializer, const std::vector<std::any>& values, const ValueType& type) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      text += ARRAY_SEPARATOR;
    }
    if (values[i].has_value()) {
      text += serializer.Serialize(values[i], type);
    }
  }
  return text;
}

// Inverse of JoinArray. The result has one element more than the text has separators, so two
// adjacent separators produce a valueless element between them, and an empty text yields one
// valueless element instead of an empty list.
std::vector<std::any> Preferences::SplitArray(ISerializer& serializer, const std::string& text, const ValueType& type) {
  std::vector<std::any> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = text.find(ARRAY_SEPARATOR, start);
    const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    out.push_back(part.empty() ? std::any() : serializer.Deserialize(part, type));
    if (bar == std::string::npos) {
      break;
    }
    start = bar + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------- factories
AbstractFactory::AbstractFactory(std::shared_ptr<ISerializer> serializer, std::shared_ptr<IEncryptor> encryptor)
    : serializer_(serializer ? std::move(serializer) : std::make_shared<DefaultSerializer>()),
      encryptor_(encryptor ? std::move(encryptor) : std::make_shared<DefaultEncryptor>()) {}

std::shared_ptr<Preferences> HostStorePreferencesFactory::Create(const std::string& name) {
  return std::make_shared<HostStorePreferences>(name, Serializer(), Encryptor());
}

std::shared_ptr<Preferences> BinaryFilePreferencesFactory::Create(const std::string& name) {
  return std::make_shared<BinaryFilePreferences>(name, Serializer(), Encryptor());
}

// ----------------------------------------------------------------------- HostStorePreferences
HostStorePreferences::HostStorePreferences(const std::string& name, std::shared_ptr<ISerializer> serializer,
                                           std::shared_ptr<IEncryptor> encryptor)
    : TextPreferences(name, std::move(serializer), std::move(encryptor)) {
  Load();
}

// Reads the comma-separated key list, through the queue if a newer list is still waiting there.
// Without a stored list keys_ stays as it is. Empty parts are skipped, so "a,,b" gives a and b.
void HostStorePreferences::LoadKeys() {
  const std::string entry = Key(KEYS);
  if (!HostHas(entry)) {
    return;
  }
  const std::string text = HostText(entry);
  keys_.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) {
      keys_.push_back(part);
    }
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
}

void HostStorePreferences::SaveKeys() {
  if (keys_.empty()) {
    Put(Key(KEYS), std::nullopt);
    return;
  }
  std::string text;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (!keys_[i].empty()) {
      text += keys_[i];
    }
    if (i + 1 < keys_.size()) {
      text += ',';
    }
  }
  Put(Key(KEYS), text);
}

// Has three outcomes: null means nothing is queued for the entry, a pointer to an empty optional
// means a removal is queued, and otherwise it points to the text to be written. The pointer leads
// into pending_, so it must not be kept across a change to the queue.
const std::optional<std::string>* HostStorePreferences::Pending(const std::string& entry) const {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first == entry; });
  return it == pending_.end() ? nullptr : &it->second;
}

// The queued state wins over the host's, so a caller reads back its own write even while the host
// refuses it. A queued removal reads as empty text.
std::string HostStorePreferences::HostText(const std::string& entry) const {
  const auto* waiting = Pending(entry);
  return waiting != nullptr ? waiting->value_or("") : host::PlayerPrefs::GetString(entry);
}

void HostStorePreferences::Apply(const std::string& entry, const std::optional<std::string>& stored) {
  if (stored) {
    host::PlayerPrefs::SetString(entry, *stored);
  } else {
    host::PlayerPrefs::DeleteKey(entry);
  }
}

bool HostStorePreferences::HostHas(const std::string& entry) const {
  if (const auto* waiting = Pending(entry)) {
    return waiting->has_value();
  }
  return host::PlayerPrefs::HasKey(entry);
}

// Writes directly only if the queue is empty or can be drained first; otherwise a new write would
// overtake older ones. A refused write is queued and not thrown to the caller. The outage_ flag
// limits the log entry and the listener call to the first failure, until RetryPending clears it.
void HostStorePreferences::Put(const std::string& entry, std::optional<std::string> stored) {
  if (pending_.empty() || RetryPending()) {
    try {
      Apply(entry, stored);
      return;
    } catch (const host::PrefsError& e) {
      if (!outage_) {
        outage_ = true;
        Log::Error(fmt::format("Preferences {0}: not saved, kept to be written again: {1}", Name(), e.what()));
        if (auto& listener = Get().writeProblem) {
          listener(e.what());
        }
      }
    }
  }
  // Moved to the end: the writes still go to the disk in the order they were made.
  std::erase_if(pending_, [&](const auto& p) { return p.first == entry; });
  // Leaves at most one queued write per entry, which Pending counts on when it takes the first
  // match. With a=1 and b=2 waiting, a write of a=3 leaves b=2, a=3.
  pending_.emplace_back(entry, std::move(stored));
}

// Replays the queue from the front and stops at the first refusal, so what remains keeps its
// order. Returns true when nothing is left, including when nothing was waiting.
bool HostStorePreferences::RetryPending() {
  while (!pending_.empty()) {
    auto& [entry, stored] = pending_.front();
    try {
      Apply(entry, stored);
    } catch (const host::PrefsError&) {
      return false;
    }
    // Erased only after Apply succeeded, so a refused write stays queued. The references taken
    // from front() end here.
    pending_.erase(pending_.begin());
  }
  if (outage_) {
    outage_ = false;
    Log::Msg(fmt::format("Preferences {0}: everything kept is written again", Name()));
  }
  return true;
}

// Copies the stored form as it is, without decoding it, since decoding may be what fails. Returns
// the name of the copy, such as "hp.unreadable-1" for the key "hp", or an empty string if there is
// nothing to copy. The number rises until a free name or an identical copy is found. The copy is
// not entered in keys_, so RemoveAll does not reach it.
std::string HostStorePreferences::KeepCopy(const std::string& key) {
  const std::string entry = Key(key);
  if (!HostHas(entry)) {
    return {};
  }
  std::string stored = HostText(entry);
  // The same damage found at every start is kept once.
  for (int n = 1;; ++n) {
    const std::string copy = key + ".unreadable-" + std::to_string(n);
    const std::string copyEntry = Key(copy);
    if (!HostHas(copyEntry)) {
      Put(copyEntry, std::move(stored));
      return copy;
    }
    if (HostText(copyEntry) == stored) {
      return copy;
    }
  }
}

// The encryptor yields arbitrary bytes while the host store takes text, hence Base64 on the
// outside. ReadText undoes the two steps in reverse order.
std::string HostStorePreferences::Protect(const std::string& text) {
  return encryptor_ ? Base64Encode(encryptor_->Encode(Utf8(text))) : text;
}

// An entry stored as empty text counts as missing, and out is left untouched when the result is
// false. Errors from decoding pass to the caller.
bool HostStorePreferences::ReadText(const std::string& key, std::string& out) {
  const std::string entry = Key(key);
  if (!HostHas(entry)) {
    return false;
  }
  std::string stored = HostText(entry);
  if (stored.empty()) {
    return false;
  }
  out = encryptor_ ? Text(encryptor_->Decode(Base64Decode(stored))) : std::move(stored);
  return true;
}

// A missing text is stored as the protected form of an empty one, so the entry and its key remain;
// only Remove takes them away. The key list is rewritten only for a new key, which spares a second
// write on each update.
void HostStorePreferences::WriteText(const std::string& key, const std::optional<std::string>& text) {
  Put(Key(key), Protect(text.value_or(std::string())));
  if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
    keys_.push_back(key);
    SaveKeys();
  }
}

bool HostStorePreferences::ContainsKey(const std::string& key) { return HostHas(Key(key)); }

void HostStorePreferences::Remove(const std::string& key) {
  Put(Key(key), std::nullopt);
  auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it != keys_.end()) {
    keys_.erase(it);
    SaveKeys();
  }
}

// Goes by keys_, since that list is the store's only record of its entries. The list entry is
// removed after the values, and keys_ is cleared last because the loop reads it.
void HostStorePreferences::RemoveAll() {
  for (const auto& k : keys_) {
    Put(Key(k), std::nullopt);
  }
  Put(Key(KEYS), std::nullopt);
  keys_.clear();
}

// Everything is written already, or waits in memory; the fold into the main file can wait too.
void HostStorePreferences::Save() {
  // The host is asked to save only once the queue is empty. While writes are still refused they
  // stay in memory for the next attempt.
  if (!RetryPending()) {
    return;
  }
  try {
    host::PlayerPrefs::Save();
  } catch (const host::PrefsError& e) {
    Log::Warning(fmt::format("Preferences {0}: the journal is not folded in yet: {1}", Name(), e.what()));
  }
}

void HostStorePreferences::Delete() {
  RemoveAll();
  Save();
}

// ---------------------------------------------------------------------- BinaryFilePreferences
namespace {

// Writes the length before the bytes, seven bits at a time with the lowest group first; a set high
// bit says that another byte follows. A length of 300 becomes 0xAC 0x02, and anything below 0x80
// takes one byte.
void WriteString(std::string& out, const std::string& s) {
  auto n = static_cast<std::uint32_t>(s.size());
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
  out += s;
}

std::string ReadString(const std::vector<std::uint8_t>& b, std::size_t& pos) {
  std::uint32_t n = 0;
  int shift = 0;
  while (true) {
    // The shift takes the values 0, 7, 14, 21 and 28, so a length has at most five bytes. A longer
    // run is treated like a truncated one.
    if (pos >= b.size() || shift > 28) {
      throw std::runtime_error("Unable to read beyond the end of the stream.");
    }
    const std::uint8_t byte = b[pos++];
    n |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      break;
    }
    shift += 7;
  }
  // Compares with the bytes that remain instead of adding n to pos, so a huge length cannot
  // overflow the sum. pos never exceeds the size here.
  if (b.size() - pos < n) {
    throw std::runtime_error("Unable to read beyond the end of the stream.");
  }
  std::string s(b.begin() + static_cast<std::ptrdiff_t>(pos), b.begin() + static_cast<std::ptrdiff_t>(pos + n));
  pos += n;
  return s;
}

}  // namespace

BinaryFilePreferences::BinaryFilePreferences(const std::string& name, std::shared_ptr<ISerializer> serializer,
                                             std::shared_ptr<IEncryptor> encryptor)
    : TextPreferences(name, std::move(serializer), std::move(encryptor)),
      root_(host::Application::persistentDataPath()) {
  Load();
}

void BinaryFilePreferences::Load() {
  // A Save killed before its rename leaves its temporary ("prefs.dat.<n>.<thread>.tmp") for ever.
  std::error_code ec;
  // The error_code forms keep this cleanup from throwing: a directory that does not exist yet
  // simply ends the loop, and a file that cannot be removed only causes a warning.
  for (auto it = std::filesystem::directory_iterator(GetDirectory(), ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.starts_with("prefs.dat.") && file.ends_with(".tmp")) {
      std::error_code removeError;
      std::filesystem::remove(it->path(), removeError);
      if (removeError) {
        Log::Warning(fmt::format("Preferences {0}: cannot remove the stale temporary {1}: {2}", Name(),
                                 it->path().string(), removeError.message()));
      }
    }
  }
  try {
    const std::string path = GetFullFileName();
    if (!std::filesystem::exists(path)) {
      return;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
      return;
    }
    if (encryptor_) {
      bytes = encryptor_->Decode(bytes);
    }
    // Cleared only after decoding, so a Decode that throws leaves the dictionary as it was. An
    // error further down ends the reading with a warning and keeps the pairs read so far.
    dict_.clear();
    if (bytes.size() < 4) {
      throw std::runtime_error("Unable to read beyond the end of the stream.");
    }
    std::int32_t count = 0;
    // The pair count is stored lowest byte first whatever the machine's byte order: 02 01 00 00
    // means 258. It must match the loop in Save.
    for (int i = 0; i < 4; ++i) {
      count |= static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i));
    }
    std::size_t pos = 4;
    for (std::int32_t i = 0; i < count; ++i) {
      std::string key = ReadString(bytes, pos);
      std::string value = ReadString(bytes, pos);
      if (!dict_.emplace(std::move(key), std::move(value)).second) {
        throw std::runtime_error("An item with the same key has already been added.");
      }
    }
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("Load failed >> {0}", e.what()));
  }
}

// Writes the count and then each key with its value, in the layout Load expects. An empty
// dictionary is represented by having no file, which Load accepts as nothing stored.
void BinaryFilePreferences::Save() {
  if (dict_.empty()) {
    Delete();
    return;
  }
  std::filesystem::create_directories(GetDirectory());
  std::string buffer;
  const auto count = static_cast<std::uint32_t>(dict_.size());
  for (int i = 0; i < 4; ++i) {
    buffer += static_cast<char>((count >> (8 * i)) & 0xFF);
  }
  for (const auto& [key, value] : dict_) {
    WriteString(buffer, key);
    WriteString(buffer, value);
  }
  std::vector<std::uint8_t> bytes(buffer.begin(), buffer.end());
  // Encodes the finished buffer as a whole, count included, so Load has to decode before it can
  // read anything.
  if (encryptor_) {
    bytes = encryptor_->Encode(bytes);
  }
  // A failed write must leave the last saved file whole, so it never overwrites in place.
  host::WriteFileAtomically(GetFullFileName(), bytes);
}

// Empties the memory as well as the disk. The error code is not looked at, so a file that was
// never saved is no obstacle.
void BinaryFilePreferences::Delete() {
  dict_.clear();
  std::error_code ec;
  std::filesystem::remove(GetFullFileName(), ec);
}

// emplace leaves an existing entry alone and returns it, so one call both tries the name and gives
// the value to compare. An identical copy is reused; a different one moves on to the next number.
// The copy reaches the disk with the next Save.
std::string BinaryFilePreferences::KeepCopy(const std::string& key) {
  auto it = dict_.find(key);
  if (it == dict_.end()) {
    return {};
  }
  for (int n = 1;; ++n) {
    const std::string copy = key + ".unreadable-" + std::to_string(n);
    auto [at, added] = dict_.emplace(copy, it->second);
    if (added || at->second == it->second) {
      return copy;
    }
  }
}

// Values are held unencrypted in memory, because encryption covers the whole file. An empty value
// is reported as missing, as in the host store.
bool BinaryFilePreferences::ReadText(const std::string& key, std::string& out) {
  auto it = dict_.find(key);
  if (it == dict_.end() || it->second.empty()) {
    return false;
  }
  out = it->second;
  return true;
}

// Here a missing text erases the key, unlike the host store, which keeps the entry.
void BinaryFilePreferences::WriteText(const std::string& key, const std::optional<std::string>& text) {
  if (!text) {
    dict_.erase(key);
    return;
  }
  dict_[key] = *text;
}

// ------------------------------------------------------------------------------ TextPreferences
std::any TextPreferences::GetObject(const std::string& key, const ValueType& type, std::any defaultValue) {
  std::string text;
  // The default covers only a missing or empty text. Text that is present but cannot be
  // deserialized raises the serializer's error to the caller.
  if (!ReadText(key, text)) {
    return defaultValue;
  }
  return serializer_->Deserialize(text, type);
}

void TextPreferences::SetObject(const std::string& key, const std::any& value, const ValueType& type) {
  // Serialised before anything is written, so a value that cannot be encoded writes nothing.
  WriteText(key, value.has_value() ? std::optional(serializer_->Serialize(value, type)) : std::nullopt);
}

std::vector<std::any> TextPreferences::GetArray(const std::string& key, const ValueType& type,
                                                std::vector<std::any> defaultValue) {
  std::string text;
  if (!ReadText(key, text)) {
    return defaultValue;
  }
  return SplitArray(*serializer_, text, type);
}

void TextPreferences::SetArray(const std::string& key, const std::vector<std::any>& values,
                               const ValueType& type) {
  // An empty list is passed on as no text, since SplitArray would turn an empty text into one
  // valueless element. As the list is joined before WriteText is called, a value that fails to
  // serialize leaves the store unchanged.
  WriteText(key, values.empty() ? std::nullopt : std::optional(JoinArray(*serializer_, values, type)));
}

}  // namespace fw
