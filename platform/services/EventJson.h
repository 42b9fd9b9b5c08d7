#pragma once

// One analytics event as one line of JSON:
//   {"id":"…","service":"…","time":1767089868123,"name":"…","params":{"key":{"kind":"string","value":"…"}}}
// "time" is milliseconds since the Unix epoch; NaN and infinities are written as null.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/ServiceTypes.h"

namespace host {

void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonValue(std::string& out, const ServiceValue& value);

// Appends the line without its newline.
void AppendEventJson(std::string& out, std::string_view id, std::string_view service, std::int64_t timeMs,
                     std::string_view name, const ServiceParams& params);

}  // namespace host
