/*
 * Turns package keys into files below the output root, and turns JSON values and node trees into
 * the text form of the templates. The file writers (images, text, bytes) go through PathOf, which
 * refuses foreign keys, makes the folder and records the key under the lock. Template text takes
 * another path: TemplateText builds a JSON value from the TNode tree with NodeValue, and JsonText
 * prints it through Write. Vectors travel through that value as marked objects, so VecOf and Write
 * must agree on the mark.
 */
#include "tools/gen/Output.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/gen/Desc.h"

namespace content_tools {
namespace fs = std::filesystem;

// The prefix check comes first, so a refused key leaves neither a folder nor a record. The key is
// recorded before the caller writes the file.
std::string Output::PathOf(const std::string& key) {
  if (!key.starts_with(kRes)) throw std::runtime_error("key outside Assets/Res/: " + key);
  fs::path p = fs::path(root_) / key;
  std::lock_guard guard(lock_);
  fs::create_directories(p.parent_path());
  keys_.insert(key);
  return p.string();
}

void Output::Png(const std::string& key, const Image& img) { SavePng(img, PathOf(key)); }
void Output::SlicedPng(const std::string& key, const Image& img, const int border[4]) {
  SaveSlicedPng(img, PathOf(key), border);
}
void Output::Jpg(const std::string& key, const Image& img) { SaveJpg(img, PathOf(key)); }

void Output::Text(const std::string& key, const std::string& text) {
  std::string path = PathOf(key);
  // Binary mode keeps "\n" as one byte on each platform, so the same input gives the same file.
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void Output::Bytes(const std::string& key, const std::vector<std::uint8_t>& bytes) {
  std::string path = PathOf(key);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// Vectors are marked as objects with one member "\x01vec" so the writer can emit braces.
constexpr const char* kVecMark = "\x01vec";

// Vec passes two or three numbers here; Write has room for four, so a longer vector must not be
// built.
fw::JsonValue VecOf(std::vector<double> c) {
  fw::JsonValue::Array a;
  for (double d : c) a.emplace_back(d);
  return fw::JsonValue::Object{{kVecMark, fw::JsonValue(std::move(a))}};
}

void Write(fw::JsonWriter& w, const fw::JsonValue& v) {
  if (const auto* o = std::get_if<fw::JsonValue::Object>(&v.Get())) {
    // An ordinary object with a single member fails the name test and is written as a normal
    // object below.
    if (o->size() == 1 && o->front().first == kVecMark) {
      const auto& a = std::get<fw::JsonValue::Array>(o->front().second.Get());
      float c[4] = {};
      for (std::size_t i = 0; i < a.size(); ++i) c[i] = static_cast<float>(NumberOf(a[i]).value_or(0.0));
      w.BraceNumbers(c, static_cast<int>(a.size()));
      return;
    }
    w.BeginObject();
    for (const auto& [k, m] : *o) {
      w.Key(k);
      Write(w, m);
    }
    w.EndObject();
  } else if (const auto* a = std::get_if<fw::JsonValue::Array>(&v.Get())) {
    w.BeginArray();
    for (const auto& e : *a) Write(w, e);
    w.EndArray();
  } else if (const auto* d = std::get_if<double>(&v.Get())) {
    // Doubles are narrowed to float before printing, so 0.1 is handled as the float nearest to it.
    w.Float(static_cast<float>(*d));
  } else {
    w.Value(v);
  }
}

// Members that hold their default (active, empty layer, no transform, components or children) are
// left out, so a bare node is written as its name alone. Children are converted by recursion and
// keep their order.
fw::JsonValue NodeValue(const TNode& n) {
  fw::JsonValue::Object o;
  o.emplace_back("name", n.name);
  if (!n.active) o.emplace_back("active", false);
  if (!n.layer.empty()) o.emplace_back("layer", n.layer);
  if (!n.transform.empty()) o.emplace_back("transform", n.transform);
  if (!n.components.empty()) {
    fw::JsonValue::Array cs;
    for (const auto& [kind, fields] : n.components) {
      fw::JsonValue::Object c{{"kind", kind}};
      if (!fields.empty()) c.emplace_back("fields", fields);
      cs.emplace_back(std::move(c));
    }
    o.emplace_back("components", std::move(cs));
  }
  if (!n.children.empty()) {
    fw::JsonValue::Array ch;
    for (const TNode& c : n.children) ch.push_back(NodeValue(c));
    o.emplace_back("children", std::move(ch));
  }
  return o;
}

}  // namespace

fw::JsonValue Vec(double x, double y) { return VecOf({x, y}); }
fw::JsonValue Vec(double x, double y, double z) { return VecOf({x, y, z}); }

fw::JsonValue Rgba32(Rgba c) {
  return fw::JsonValue::Object{{"r", int{c.r}}, {"g", int{c.g}}, {"b", int{c.b}}, {"a", int{c.a}}};
}

fw::JsonValue NodeRef(const std::string& path) { return fw::JsonValue::Object{{"node", path}}; }

std::string JsonText(const fw::JsonValue& v) {
  fw::JsonWriter w(true);
  Write(w, v);
  return w.Text() + "\n";
}

std::string TemplateText(const TNode& root) { return JsonText(NodeValue(root)); }

}  // namespace content_tools
