/*
 * Builds JSON text by appending straight to the caller's string, so what is already there is kept.
 * AppendEventJson() writes the frame and calls the string and value writers for the parts. Line
 * feeds in text are escaped, so an event stays on one line, which the recorder relies on when it
 * reads its file back line by line.
 */
#include "platform/services/EventJson.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

namespace host {
namespace {

// A template so that a float is formatted as a float: 0.1f gives 0.1, where widening it to double
// would give 0.10000000149011612.
template <typename F>
void AppendNumber(std::string& out, F value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  fmt::format_to(std::back_inserter(out), "{}", value);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the `< 0x20` test; as
    // unsigned they are copied unchanged, which keeps UTF-8 intact.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void AppendJsonValue(std::string& out, const ServiceValue& value) {
  struct Visitor {
    std::string& out;
    void operator()(const std::string& s) const { AppendJsonString(out, s); }
    void operator()(std::int64_t v) const { fmt::format_to(std::back_inserter(out), "{}", v); }
    void operator()(float v) const { AppendNumber(out, v); }
    void operator()(double v) const { AppendNumber(out, v); }
    void operator()(bool v) const { out += v ? "true" : "false"; }
    void operator()(const Vector3& v) const {
      out += '[';
      AppendNumber(out, v.x);
      out += ',';
      AppendNumber(out, v.y);
      out += ',';
      AppendNumber(out, v.z);
      out += ']';
    }
  };
  std::visit(Visitor{out}, value);
}

void AppendEventJson(std::string& out, std::string_view id, std::string_view service, std::int64_t timeMs,
                     std::string_view name, const ServiceParams& params) {
  out += "{\"id\":";
  AppendJsonString(out, id);
  out += ",\"service\":";
  AppendJsonString(out, service);
  fmt::format_to(std::back_inserter(out), ",\"time\":{},\"name\":", timeMs);
  AppendJsonString(out, name);
  out += ",\"params\":{";
  bool first = true;
  for (const auto& param : params) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendJsonString(out, param.key);
    // The kind keeps what JSON drops, such as float against double. KindName() goes in unescaped,
    // so its names must need no escaping.
    out += ":{\"kind\":\"";
    out += KindName(param.value);
    out += "\",\"value\":";
    AppendJsonValue(out, param.value);
    out += '}';
  }
  out += "}}";
}

}  // namespace host
