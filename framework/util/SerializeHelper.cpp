#include "framework/util/SerializeHelper.h"

#include <typeindex>

#include "framework/kernel/TypeName.h"

namespace fw {

namespace {

// Objects report only what lies below them; the cap guards against a report that loops.
constexpr int kMaxObjectDepth = 256;

void WriteObject(JsonWriter& w, const KObject& obj, int depth);

class MemberWriter final : public KObjectVisitor {
 public:
  MemberWriter(JsonWriter& w, int depth) : w_(w), depth_(depth) {}
  void Int(std::string_view name, std::int64_t value) override {
    w_.Key(name);
    w_.Int(value);
  }
  void Text(std::string_view name, std::string_view value) override {
    w_.Key(name);
    w_.String(value);
  }
  void BeginList(std::string_view name) override {
    w_.Key(name);
    w_.BeginArray();
  }
  void Item(const KObject& object) override { WriteObject(w_, object, depth_ + 1); }
  void EndList() override { w_.EndArray(); }

 private:
  JsonWriter& w_;
  int depth_;
};

void WriteObject(JsonWriter& w, const KObject& obj, int depth) {
  if (depth > kMaxObjectDepth) {
    w.Null();
    return;
  }
  if (const auto* entry = JsonTypes<KObject>::ByType(typeid(obj))) {
    entry->write(w, obj);
    return;
  }
  w.BeginObject();
  MemberWriter members(w, depth);
  obj.VisitMembers(members);
  w.EndObject();
}

}  // namespace

std::string SerializeHelper::ToNTJson(const KObject& obj, bool format) {
  JsonWriter w(format);
  WriteObject(w, obj, 0);
  return w.Take();
}

void JsonHelper::Init() {
  KObject::SetTextWriter([](const KObject& obj) { return SerializeHelper::ToJson(obj); });
}

}  // namespace fw
