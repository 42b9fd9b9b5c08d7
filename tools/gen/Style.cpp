#include "tools/gen/Style.h"

#include <stdexcept>

namespace content_tools {

Rgba Palette::Ui(const std::string& name) const {
  auto it = ui.find(name);
  if (it == ui.end()) throw DescError(file + ": ui." + name + ": missing");
  return it->second;
}

Rgba Palette::Color(const Desc& d) const {
  std::string s = d.String();
  if (s.starts_with("#")) {
    try {
      return ParseColor(s);
    } catch (const std::exception& e) {
      d.Fail(e.what());
    }
  }
  auto it = colors.find(s);
  if (it == colors.end()) d.Fail("\"" + s + "\" is not a colour of the palette");
  return it->second;
}

Palette LoadPalette(const std::string& file) {
  fw::JsonValue v = Desc::ReadFile(file);
  Desc root(&v, file, "");
  Palette p;
  p.file = file;
  for (const char* group : {"ui", "colors"}) {
    Desc g = root[group];
    const auto* obj = std::get_if<fw::JsonValue::Object>(&v.Find(group)->Get());
    if (obj == nullptr) g.Fail("expected an object of colours");
    auto& into = std::string(group) == "ui" ? p.ui : p.colors;
    for (const auto& [name, value] : *obj) {
      Desc c = g[name];
      try {
        into[name] = ParseColor(c.String());
      } catch (const DescError&) {
        throw;
      } catch (const std::exception& e) {
        c.Fail(e.what());
      }
    }
  }
  return p;
}

}  // namespace content_tools
