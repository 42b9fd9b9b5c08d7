#pragma once

// Reads the node-template text of a ".prefab" asset into a host::NodeTemplate.
//
// Text form (JSON, with the brace-number form for vectors):
//   { "name": "Pen", "active": true, "layer": 0 | "UI", "tag": "Untagged", "rect": false,
//     "hideFlags": 0,
//     "transform": { "localPosition": {0, 1, 0}, ... },          fields of Transform/RectTransform
//     "components": [ { "kind": "SpriteRenderer", "fields": { "sprite": "Assets/Res/..." } } ],
//     "children": [ { ...the same form... } ] }
// Every member is optional; an unknown member is an error, so a misspelt one does not pass
// silently. Errors name the source (the asset key) and the node path.

#include <string>
#include <string_view>

#include "framework/util/Json.h"
#include "platform/core/Template.h"

namespace fw {

class PrefabLoader {
 public:
  PrefabLoader() = delete;

  // host::TemplateError naming `source` and the node path for a text that is not a template.
  static host::NodeTemplate Parse(std::string_view text, const std::string& source);
  static host::NodeTemplate FromJson(const JsonValue& value, const std::string& source);
  // The template value form of a JSON value.
  static host::FieldValue ToFieldValue(const JsonValue& value);
};

}  // namespace fw
