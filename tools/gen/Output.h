#pragma once

// Where the generator writes: files under <out>/Assets/Res keyed by their package key, and the
// node templates it authors, built as small trees and written in the template text form.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/util/Json.h"
#include "tools/gen/Image.h"

namespace content_tools {

inline constexpr const char* kRes = "Assets/Res/";

class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}
  // The file for a package key ("Assets/Res/..."), its folder created.
  std::string PathOf(const std::string& key);
  void Png(const std::string& key, const Image& img);
  void SlicedPng(const std::string& key, const Image& img, const int border[4]);
  void Jpg(const std::string& key, const Image& img);
  void Text(const std::string& key, const std::string& text);
  void Bytes(const std::string& key, const std::vector<std::uint8_t>& bytes);
  std::set<std::string> keys() {
    std::lock_guard guard(lock_);
    return keys_;
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::mutex lock_;  // pictures are written from several threads
  std::set<std::string> keys_;
};

// A node of a template being authored.
struct TNode {
  explicit TNode(std::string n) : name(std::move(n)) {}
  std::string name;
  std::string layer;  // empty: default
  bool active = true;
  fw::JsonValue::Object transform;
  std::vector<std::pair<std::string, fw::JsonValue::Object>> components;
  std::vector<TNode> children;

  TNode& Add(std::string kind, fw::JsonValue::Object fields = {}) {
    components.emplace_back(std::move(kind), std::move(fields));
    return *this;
  }
  TNode& Child(TNode c) {
    children.push_back(std::move(c));
    return *this;
  }
};

fw::JsonValue Vec(double x, double y);
fw::JsonValue Vec(double x, double y, double z);
fw::JsonValue Rgba32(Rgba c);  // {"r":..,"g":..,"b":..,"a":..}
fw::JsonValue NodeRef(const std::string& path);
std::string TemplateText(const TNode& root);
// Pretty JSON text of a value, vectors written in the brace form.
std::string JsonText(const fw::JsonValue& v);

}  // namespace content_tools
