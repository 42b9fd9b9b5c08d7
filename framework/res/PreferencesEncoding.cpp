/*
 * Turns typed preference values into text and bytes into ciphertext and Base64, with the way back
 * for each. DefaultSerializer takes a value with its ValueType and hands both to the first encoder
 * in its priority-ordered list that supports the type; the plain-value, version and JSON encoders
 * do the real conversion. DefaultEncryptor works on bytes alone, and the Base64 functions make its
 * output storable as text, so reading must undo the steps in reverse: Base64, decryption,
 * deserialization. The encoder list and the two cipher contexts are the state kept between calls,
 * each guarded by its object's own mutex. Bad input is reported by exception, not by a default
 * value.
 */
#include "framework/res/PreferencesEncoding.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

#include "framework/res/FrameworkConfig.h"
#include "platform/core/Strings.h"

#ifndef DRAWGAME_PREFS_KEY
#error "DRAWGAME_PREFS_KEY comes from the build configuration"
#endif
#ifndef DRAWGAME_PREFS_IV
#error "DRAWGAME_PREFS_IV comes from the build configuration"
#endif

namespace fw {

// ---------------------------------------------------------------------------------- Version
std::string Version::ToString() const {
  std::string text = std::to_string(Major) + "." + std::to_string(Minor);
  // Revision is looked at only inside this branch, because without a build number it would be read
  // back as the build. Parts 1, 2, -1, -1 give "1.2" and 1, 2, 3, -1 give "1.2.3".
  if (Build >= 0) {
    text += "." + std::to_string(Build);
    if (Revision >= 0) {
      text += "." + std::to_string(Revision);
    }
  }
  return text;
}

// Cuts the text at each dot and accepts a piece only if all of it is one number, then checks how
// many pieces there were. "1.2" leaves Build and Revision at -1, which ToString relies on to give
// "1.2" back.
Version Version::Parse(std::string_view text) {
  std::vector<int> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // An empty piece catches "1..2" and a trailing dot as in "1.2."; ec catches both non-digits
    // and numbers too large for int; ptr short of the end catches tails such as "3b".
    if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size() || value < 0) {
      throw std::invalid_argument("\"" + std::string(text) + "\" is not a version number");
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) {
      break;
    }
    start = dot + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a version number");
  }
  Version v;
  v.Major = parts[0];
  v.Minor = parts[1];
  v.Build = parts.size() > 2 ? parts[2] : -1;
  v.Revision = parts.size() > 3 ? parts[3] : -1;
  return v;
}

// ------------------------------------------------------------------------- primitive encoder
namespace {

// std::to_chars without a precision ignores the locale and gives the shortest text that from_chars
// reads back to the same value, so ParseNumber restores floats exactly.
template <typename T>
std::string NumberText(T value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  std::string text(buffer, ptr);
  // Integers skip this block. The special values return before the replacement below, so their
  // names are not altered; ParseNumber matches the same three spellings, case included.
  if constexpr (std::is_floating_point_v<T>) {
    // The general format's spellings: "E" in exponents, and the names of the special values.
    if (value != value) {
      return "NaN";
    }
    if (value == std::numeric_limits<T>::infinity()) {
      return "Infinity";
    }
    if (value == -std::numeric_limits<T>::infinity()) {
      return "-Infinity";
    }
    std::replace(text.begin(), text.end(), 'e', 'E');
  }
  return text;
}

// Shared failure of the numeric decoders; it does not return, so callers need no value after it.
[[noreturn]] void Malformed(const std::string& input, const ValueType& type) {
  throw std::invalid_argument("The input string \"" + input + "\" was not in a correct format for " + type.name + ".");
}

// Reads a number of exactly type T, ignoring surrounding space but nothing else: the whole trimmed
// text must be consumed. Errors quote the untrimmed input.
template <typename T>
T ParseNumber(const std::string& input, const ValueType& type) {
  std::string text(host::TrimSpace(input));
  if constexpr (std::is_floating_point_v<T>) {
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
  }
  // std::from_chars does not accept a leading plus sign, so "+5" is cut to "5" first.
  if (!text.empty() && text.front() == '+') {
    text.erase(0, 1);
  }
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow arrives here through ec: "40000" read as a 16-bit signed integer is refused, not
  // wrapped.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
    Malformed(input, type);
  }
  return value;
}

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof(b), "%02d", v);
  return b;
}

}  // namespace

// The any must hold exactly the C++ type that type.primitive stands for; std::any_cast does not
// convert, so an int passed with the Int64 kind throws std::bad_any_cast.
std::string PrimitiveTypeEncoder::Encode(const std::any& value, const ValueType& type) const {
  switch (type.primitive) {
    case PrimitiveKind::Bool: return std::any_cast<bool>(value) ? "True" : "False";
    case PrimitiveKind::Char: return std::string(1, std::any_cast<char>(value));
    case PrimitiveKind::Int8: return NumberText(static_cast<int>(std::any_cast<std::int8_t>(value)));
    case PrimitiveKind::UInt8: return NumberText(static_cast<unsigned>(std::any_cast<std::uint8_t>(value)));
    case PrimitiveKind::Int16: return NumberText(std::any_cast<std::int16_t>(value));
    case PrimitiveKind::UInt16: return NumberText(std::any_cast<std::uint16_t>(value));
    case PrimitiveKind::Int32: return NumberText(std::any_cast<std::int32_t>(value));
    case PrimitiveKind::UInt32: return NumberText(std::any_cast<std::uint32_t>(value));
    case PrimitiveKind::Int64: return NumberText(std::any_cast<std::int64_t>(value));
    case PrimitiveKind::UInt64: return NumberText(std::any_cast<std::uint64_t>(value));
    case PrimitiveKind::Float: return NumberText(std::any_cast<float>(value));
    case PrimitiveKind::Double: return NumberText(std::any_cast<double>(value));
    case PrimitiveKind::DateTime: {
      // Month comes first and the clock has 24 hours: 5 March 2024, 07:08:09 becomes "03/05/2024
      // 07:08:09". Decode scans the fields in this same order, so the two must change together.
      const auto& d = std::any_cast<const DateTime&>(value);
      return Two(d.Month()) + "/" + Two(d.Day()) + "/" + std::to_string(d.Year()) + " " + Two(d.Hour()) + ":" +
             Two(d.Minute()) + ":" + Two(d.Second());
    }
    case PrimitiveKind::String: return std::any_cast<const std::string&>(value);
    case PrimitiveKind::None: break;
  }
  throw NotSupportedError("");
}

// Each branch must return the exact type of its kind, since the typed getters of Preferences
// unwrap the result with std::any_cast<T>. Strings and single characters are taken untrimmed
// because a space may be the value; the other kinds ignore space around the text.
std::any PrimitiveTypeEncoder::Decode(const ValueType& type, const std::string& value) const {
  switch (type.primitive) {
    case PrimitiveKind::String: return value;
    case PrimitiveKind::Bool: {
      // Trimmed and lowercased, so "True" as written by Encode and " TRUE " both read as true; "1"
      // and "yes" are refused.
      std::string t(host::TrimSpace(value));
      std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (t == "true") return true;
      if (t == "false") return false;
      throw std::invalid_argument("String \"" + value + "\" was not recognized as a valid Boolean.");
    }
    case PrimitiveKind::Char:
      if (value.size() != 1) {
        throw std::invalid_argument("String \"" + value + "\" must be exactly one character long.");
      }
      return value[0];
    case PrimitiveKind::Int8: {
      // Parsed at int width, so the 8-bit range has to be checked by hand: "200" parses and is
      // then refused. The cast matters as well, because the any must hold std::int8_t and not int.
      const int v = ParseNumber<int>(value, type);
      if (v < -128 || v > 127) Malformed(value, type);
      return static_cast<std::int8_t>(v);
    }
    case PrimitiveKind::UInt8: {
      const unsigned v = ParseNumber<unsigned>(value, type);
      if (v > 255) Malformed(value, type);
      return static_cast<std::uint8_t>(v);
    }
    case PrimitiveKind::Int16: return ParseNumber<std::int16_t>(value, type);
    case PrimitiveKind::UInt16: return ParseNumber<std::uint16_t>(value, type);
    case PrimitiveKind::Int32: return ParseNumber<std::int32_t>(value, type);
    case PrimitiveKind::UInt32: return ParseNumber<std::uint32_t>(value, type);
    case PrimitiveKind::Int64: return ParseNumber<std::int64_t>(value, type);
    case PrimitiveKind::UInt64: return ParseNumber<std::uint64_t>(value, type);
    case PrimitiveKind::Float: return ParseNumber<float>(value, type);
    case PrimitiveKind::Double: return ParseNumber<double>(value, type);
    case PrimitiveKind::DateTime: {
      int mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
      char tail = 0;
      const std::string t(host::TrimSpace(value));
      // Exactly six conversions must succeed. The final %c exists to catch leftovers: "03/05/2024
      // 07:08:09x" makes seven and is refused, while a text without a time stops at three.
      if (std::sscanf(t.c_str(), "%d/%d/%d %d:%d:%d%c", &mo, &d, &y, &h, &mi, &s, &tail) != 6 || mo < 1 || mo > 12 ||
          d < 1 || d > 31 || y < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
        throw std::invalid_argument("String \"" + value + "\" was not recognized as a valid DateTime.");
      }
      return DateTime::FromCivil(y, mo, d, h, mi, s);
    }
    case PrimitiveKind::None: break;
  }
  throw NotSupportedError("");
}

// ----------------------------------------------------------------------- version and JSON
std::string VersionTypeEncoder::Encode(const std::any& value, const ValueType& type) const {
  if (!type.isVersion) {
    throw NotSupportedError("");
  }
  return std::any_cast<const Version&>(value).ToString();
}

std::any VersionTypeEncoder::Decode(const ValueType& type, const std::string& value) const {
  if (!type.isVersion) {
    throw NotSupportedError("");
  }
  // The typed GetObject turns this absent value into a default Version.
  if (value.empty()) {
    return {};
  }
  return Version::Parse(value);
}

std::string JsonTypeEncoder::Encode(const std::any& value, const ValueType& type) const {
  try {
    // Thrown inside the try, so a type without a JSON form reaches the caller in the same nested
    // shape as an error from the writer. Preferences::ErrorText can then join the inner message to
    // the empty outer one.
    if (!type.toJson) {
      throw NotSupportedError("the type " + type.name + " has no JSON form");
    }
    return type.toJson(value);
  } catch (...) {
    std::throw_with_nested(NotSupportedError(""));
  }
}

std::any JsonTypeEncoder::Decode(const ValueType& type, const std::string& value) const {
  try {
    if (!type.fromJson) {
      throw NotSupportedError("the type " + type.name + " has no JSON form");
    }
    return type.fromJson(value);
  } catch (...) {
    std::throw_with_nested(NotSupportedError(""));
  }
}

// ---------------------------------------------------------------------------- DefaultSerializer
DefaultSerializer::DefaultSerializer() {
  // The order of these calls does not decide who serves a type; the priorities do (1000, 999,
  // -1000). The JSON encoder claims support for every type, so it has to stay behind the other
  // two.
  AddTypeEncoder(std::make_shared<PrimitiveTypeEncoder>());
  AddTypeEncoder(std::make_shared<VersionTypeEncoder>());
  AddTypeEncoder(std::make_shared<JsonTypeEncoder>());
}

void DefaultSerializer::AddTypeEncoder(std::shared_ptr<ITypeEncoder> encoder) {
  std::lock_guard guard(lock_);
  // Sameness is by pointer: a second object of the same encoder class is added, while a null or
  // the same object again is ignored.
  if (!encoder || std::find(encoders_.begin(), encoders_.end(), encoder) != encoders_.end()) {
    return;
  }
  encoders_.push_back(std::move(encoder));
  // The stable sort keeps encoders of equal priority in the order they were added. Priorities are
  // read only here, so calling SetPriority on an encoder already in the list moves nothing until
  // another one is added.
  std::stable_sort(encoders_.begin(), encoders_.end(),
                   [](const auto& x, const auto& y) { return x->Priority() > y->Priority(); });
}

void DefaultSerializer::RemoveTypeEncoder(const std::shared_ptr<ITypeEncoder>& encoder) {
  std::lock_guard guard(lock_);
  std::erase(encoders_, encoder);
}

// Hands out a copy taken under the lock, so callers can walk it while encoders are added or
// removed.
std::vector<std::shared_ptr<ITypeEncoder>> DefaultSerializer::Encoders() const {
  std::lock_guard guard(lock_);
  return encoders_;
}

std::string DefaultSerializer::Serialize(const std::any& value, const ValueType& type) {
  // Held while the encoder runs. The mutex is recursive, so an encoder may call back into this
  // serializer on the same thread without deadlock.
  std::lock_guard guard(lock_);
  if (!value.has_value()) {
    throw std::invalid_argument("Value cannot be null. (Parameter 'value')");
  }
  for (const auto& encoder : encoders_) {
    if (encoder->IsSupport(type)) {
      return encoder->Encode(value, type);
    }
  }
  // Reached only once the JSON encoder has been removed, as it otherwise accepts whatever the
  // earlier ones decline.
  throw NotSupportedError("Unsupported type, this value \"" + type.name + "\" cannot be serialized");
}

std::any DefaultSerializer::Deserialize(const std::string& input, const ValueType& type) {
  std::lock_guard guard(lock_);
  for (const auto& encoder : encoders_) {
    if (encoder->IsSupport(type)) {
      return encoder->Decode(type, input);
    }
  }
  throw NotSupportedError("This value \"" + input + "\" cannot be converted to the type \"" + type.name + "\"");
}

// ------------------------------------------------------------------------------- encryptor
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The constructor runs CheckKey first, so the default case means a 16-byte key.
const EVP_CIPHER* CipherFor(std::size_t keyLength) {
  switch (keyLength) {
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return EVP_aes_128_cbc();
  }
}

}  // namespace

// The characters of the setting become the key bytes one for one, so the text must be 16, 24 or 32
// bytes long to pass CheckKey. Values stored under one key cannot be read after it changes; the
// same care applies to the IV.
std::vector<std::uint8_t> DefaultEncryptor::DefaultKey() {
  auto config = ConfigBase::Load<FrameworkRuntimeConfig>();
  return Bytes(config && !config->PrefsKey.empty() ? config->PrefsKey : std::string(DRAWGAME_PREFS_KEY));
}

std::vector<std::uint8_t> DefaultEncryptor::DefaultIV() {
  auto config = ConfigBase::Load<FrameworkRuntimeConfig>();
  return Bytes(config && !config->PrefsIV.empty() ? config->PrefsIV : std::string(DRAWGAME_PREFS_IV));
}

// Owns one OpenSSL context. Defined here so the header needs no OpenSSL include;
// EVP_CIPHER_CTX_free accepts null, so a failed allocation can still be destroyed.
struct DefaultEncryptor::Cipher {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
};

DefaultEncryptor::DefaultEncryptor() : DefaultEncryptor({}, {}) {}

DefaultEncryptor::DefaultEncryptor(std::vector<std::uint8_t> key, std::vector<std::uint8_t> iv)
    : key_(key.empty() ? DefaultKey() : std::move(key)), iv_(iv.empty() ? DefaultIV() : std::move(iv)) {
  // Lengths are checked before the setup below because OpenSSL gets bare pointers and reads as
  // many bytes as the cipher calls for; a short buffer would be read past its end.
  CheckIV(iv_);
  CheckKey(key_);
  encrypt_ = std::make_unique<Cipher>();
  decrypt_ = std::make_unique<Cipher>();
  if (encrypt_->ctx == nullptr || decrypt_->ctx == nullptr ||
      EVP_CipherInit_ex(encrypt_->ctx, CipherFor(key_.size()), nullptr, key_.data(), iv_.data(), 1) != 1 ||
      EVP_CipherInit_ex(decrypt_->ctx, CipherFor(key_.size()), nullptr, key_.data(), iv_.data(), 0) != 1) {
    throw CryptoError("the preference cipher cannot be set up");
  }
}

// Defaulted here and not in the header, where Cipher is incomplete and std::unique_ptr could not
// delete it.
DefaultEncryptor::~DefaultEncryptor() = default;

std::vector<std::uint8_t> DefaultEncryptor::Run(const std::vector<std::uint8_t>& input, bool encrypt) {
  // The contexts carry the chaining state from restart to final block, so a whole run has to
  // finish before another begins.
  std::lock_guard guard(lock_);
  EVP_CIPHER_CTX* ctx = (encrypt ? encrypt_ : decrypt_)->ctx;
  // Same key, fresh chain from the IV: every call is independent of the ones before.
  if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv_.data(), encrypt ? 1 : 0) != 1) {
    throw CryptoError("the preference cipher cannot be restarted");
  }
  // Padding adds 1 to 16 bytes, so 16 bytes of input encrypt to 32. The spare room covers that
  // block, and the vector is cut to the real length at the end.
  std::vector<std::uint8_t> out(input.size() + 32);
  // OpenSSL takes int lengths: longer data goes through in whole-block pieces.
  const std::size_t piece = std::max<std::size_t>(16, std::min<std::size_t>(updateChunk_, 1u << 30) / 16 * 16);
  std::size_t total = 0;
  int n = 0;
  // The piece size is at least 16, so a chunk setting of 0 cannot stall this loop; a setting of
  // 100 gives pieces of 96. Empty input skips the loop: encrypting it still yields one block of
  // padding, while decrypting it fails in the final step.
  for (std::size_t at = 0; at < input.size(); at += piece) {
    const std::size_t len = std::min(piece, input.size() - at);
    if (EVP_CipherUpdate(ctx, out.data() + total, &n, input.data() + at, static_cast<int>(len)) != 1) {
      throw CryptoError(encrypt ? "encryption failed" : "Padding is invalid and cannot be removed.");
    }
    // The count written can differ from the count given: decryption holds back the last full
    // block, which may be padding, until the final call. For 16 bytes of ciphertext, n is 0 here.
    total += static_cast<std::size_t>(n);
  }
  // When decrypting, this checks and strips the padding, so a wrong key usually shows up here and
  // not in the loop.
  if (EVP_CipherFinal_ex(ctx, out.data() + total, &n) != 1) {
    throw CryptoError(input.size() % 16 != 0 ? "The input data is not a complete block."
                                               : "Padding is invalid and cannot be removed.");
  }
  total += static_cast<std::size_t>(n);
  out.resize(total);
  return out;
}

// Returns true or throws; it does not return false.
bool DefaultEncryptor::CheckKey(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != 16 && bytes.size() != 24 && bytes.size() != 32) {
    throw std::invalid_argument("The 'Key' must be 16byte 24byte or 32byte!");
  }
  return true;
}

bool DefaultEncryptor::CheckIV(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != IV_SIZE) {
    throw std::invalid_argument("The 'IV' must be 16byte!");
  }
  return true;
}

std::vector<std::uint8_t> DefaultEncryptor::Encode(const std::vector<std::uint8_t>& plainData) {
  return Run(plainData, true);
}

std::vector<std::uint8_t> DefaultEncryptor::Decode(const std::vector<std::uint8_t>& cipherData) {
  return Run(cipherData, false);
}

// ---------------------------------------------------------------------------------------- Base64
std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  // Each three bytes form 24 bits, read out as four 6-bit indexes: "Man" gives 19, 22, 5, 46, or
  // "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left. The missing ones count as zero bits and "=" fills the group: "M"
  // gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    std::uint32_t v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
  // Gives the 6-bit value of a character, or -1 for anything outside the alphabet, including
  // spaces, line breaks and "=".
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Empty text passes this check and decodes to no bytes.
  if (text.size() % 4 != 0) {
    throw std::invalid_argument("The input is not a valid Base-64 string: its length is not a multiple of 4.");
  }
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      // Padding counts only in the last two places of the last group. Anywhere else "=" falls to
      // the branch below and is refused, as in "T===".
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else {
        v[k] = value(c);
        // The pad test refuses a character after padding, as in "TQ=x".
        if (v[k] < 0 || pad > 0) {
          throw std::invalid_argument("The input is not a valid Base-64 string: it holds a character outside the "
                                      "alphabet.");
        }
      }
    }
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    // Each "=" stands for one byte fewer: "TQ==" yields one byte, "TWE=" two, and a full group
    // three.
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

}  // namespace fw
