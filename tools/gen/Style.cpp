/*
 * Loads the palette file into two maps, one for the generated windows and one for pictures, and
 * looks colours up in them. Failures are reported with the file and, where there is one, the
 * member at fault.
 */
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
  // A leading "#" decides the form: such a string is parsed as a colour and never looked up as a
  // name.
  if (s.starts_with("#")) {
    try {
      return ParseColor(s);
    } catch (const std::exception& e) {
      d.Fail(e.what());
    }
  }
  auto it = colors.find(s);
  if (it != colors.end()) return it->second;
  std::vector<std::string_view> names;
  for (const auto& [name, c] : colors) names.push_back(name);
  std::string why = "\"" + s + "\" is not a colour of the palette's \"colors\"";
  // A name found under "ui" is still refused; this only explains why.
  if (ui.contains(s)) why += " (it is under \"ui\", whose colours only the generated windows use; only \"colors\" count here)";
  std::string near = NearestName(s, names);
  why += near.empty() ? std::string(".") : "; did you mean \"" + near + "\"?";
  d.Fail(why + " Use one of " + ListOf(names) + " or \"#RRGGBB\" (" + file + ").");
}

Palette LoadPalette(const std::string& file) {
  fw::JsonValue v = Desc::ReadFile(file);
  Desc root(&v, file, "");
  root.Members({"ui", "colors"});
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
