#pragma once

// The one UTF-8 decoder and encoder of the tree. Only well-formed UTF-8 decodes: overlong forms,
// surrogates and values past U+10FFFF are invalid, like stray and truncated bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Decodes the sequence at `i`: on success stores the code point, moves `i` past it and returns
// true; on an invalid sequence returns false and leaves `i` where it was.
bool TryDecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp);
// The code point at `i`, or U+FFFD for an invalid byte, which is skipped on its own.
char32_t DecodeUtf8At(std::string_view s, std::size_t& i);
std::u32string DecodeUtf8(std::string_view s);
// Appends the UTF-8 form of `cp`; the caller passes a valid code point.
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view s);
// Appends `cp` as one UTF-16 unit, or as a surrogate pair past U+FFFF.
void AppendUtf16(std::u16string& out, char32_t cp);

}  // namespace host
