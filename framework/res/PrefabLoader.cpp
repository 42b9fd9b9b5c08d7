/*
 * Turns JSON text or an already parsed JSON value into a tree of node templates. Parse reads the
 * text and hands the value to FromJson, which starts a recursive walk over the nodes; ToFieldValue
 * converts the free-form parts, namely transforms and component fields. Reading is strict: a wrong
 * type or an unknown member throws a TemplateError that names the source and the node, so a caller
 * never receives a half-read tree. No state is kept between calls.
 */
#include "framework/res/PrefabLoader.h"

#include <limits>
#include <variant>

#include "platform/core/Node.h"

namespace fw {

namespace {

// Being [[noreturn]], it lets the typed readers below end in a call to it without a return value.
// A bad member of a nested node reads like: node template ui.json, node "Root/Panel": "active"
// must be true or false, found number.
[[noreturn]] void Fail(const std::string& source, const std::string& path, const std::string& what) {
  throw host::TemplateError("node template " + source + ", node \"" + path + "\": " + what);
}

// Relies on the order of the alternatives in JsonValue's variant, where indices 2 to 4 are the
// three number types. Reordering them would still compile but give wrong words in the messages.
const char* KindOf(const JsonValue& v) {
  switch (v.Get().index()) {
    case 0: return "null";
    case 1: return "bool";
    case 2:
    case 3:
    case 4: return "number";
    case 5: return "string";
    case 6: return "array";
    default: return "object";
  }
}

// The reference points into `v`, so it is valid only while the JSON value lives; callers copy it
// into the template.
const std::string& StringOf(const JsonValue& v, const std::string& source, const std::string& path,
                            const char* member) {
  if (const auto* s = std::get_if<std::string>(&v.Get())) {
    return *s;
  }
  Fail(source, path, std::string("\"") + member + "\" must be a string, found " + KindOf(v));
}

// Nothing is converted: 1 and "true" are both refused.
bool BoolOf(const JsonValue& v, const std::string& source, const std::string& path, const char* member) {
  if (const auto* b = std::get_if<bool>(&v.Get())) {
    return *b;
  }
  Fail(source, path, std::string("\"") + member + "\" must be true or false, found " + KindOf(v));
}

// Both limits are inclusive. Only the signed and unsigned integer alternatives are accepted, so a
// value held as a double is refused even if it is whole. The unsigned branch compares with `max`
// alone, so `min` must not be above zero and `max` must not be negative.
int IntOf(const JsonValue& v, const std::string& source, const std::string& path, const char* member, int min,
          int max) {
  const auto* i = std::get_if<std::int64_t>(&v.Get());
  const auto* u = std::get_if<std::uint64_t>(&v.Get());
  if (i == nullptr && u == nullptr) {
    Fail(source, path, std::string("\"") + member + "\" must be a whole number, found " + KindOf(v));
  }
  // A plain cast would keep only the low bits: 2^32 + 5 would pass as 5.
  if ((i != nullptr && (*i < min || *i > max)) || (u != nullptr && *u > static_cast<std::uint64_t>(max))) {
    Fail(source, path,
         std::string("\"") + member + "\" " + (i != nullptr ? std::to_string(*i) : std::to_string(*u)) +
             " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
  }
  // The range test above makes this narrowing lossless.
  return static_cast<int>(i != nullptr ? *i : static_cast<std::int64_t>(*u));
}

// Expects a freshly made `out`: members missing from the JSON keep the template's defaults, and
// components and children are appended to what is there.
void ReadNode(const JsonValue& value, const std::string& source, const std::string& parentPath,
              host::NodeTemplate& out) {
  const auto* object = std::get_if<JsonValue::Object>(&value.Get());
  if (object == nullptr) {
    Fail(source, parentPath, std::string("a node must be an object, found ") + KindOf(value));
  }
  // Read ahead of the loop, so that errors in other members can name this node wherever "name"
  // stands in the object. A bad name itself is reported under the parent's path.
  if (const JsonValue* n = value.Find("name")) {
    out.name = StringOf(*n, source, parentPath, "name");
  }
  // Parent "Root/Panel" and name "Icon" give "Root/Panel/Icon"; the root's path is its bare name.
  const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
  for (const auto& [key, member] : *object) {
    // Already read above; without this branch the name would be refused as an unknown member.
    if (key == "name") {
      continue;
    } else if (key == "active") {
      out.active = BoolOf(member, source, path, "active");
    } else if (key == "layer") {
      if (std::holds_alternative<std::string>(member.Get())) {
        const int layer = host::NameToLayer(std::get<std::string>(member.Get()));
        // A negative number is the lookup's sign for an unknown name, and must not get into the
        // template as a layer.
        if (layer < 0) {
          Fail(source, path, "unknown layer \"" + std::get<std::string>(member.Get()) + "\"");
        }
        out.layer = layer;
      } else {
        // As a number, 31 is the highest layer accepted; 32 is refused.
        out.layer = IntOf(member, source, path, "layer", 0, 31);
      }
    } else if (key == "tag") {
      out.tag = StringOf(member, source, path, "tag");
    } else if (key == "hideFlags") {
      // The full int range is allowed, negative values included, but 2147483648 is refused instead
      // of wrapping to a negative value.
      out.hideFlags = IntOf(member, source, path, "hideFlags", std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
    } else if (key == "rect") {
      out.rect = BoolOf(member, source, path, "rect");
    } else if (key == "transform") {
      // Null is accepted as well as an object, and is stored as an empty field value.
      if (!member.IsObject() && !member.IsNull()) {
        Fail(source, path, std::string("\"transform\" must be an object, found ") + KindOf(member));
      }
      out.transform = PrefabLoader::ToFieldValue(member);
    } else if (key == "components") {
      const auto* list = std::get_if<JsonValue::Array>(&member.Get());
      if (list == nullptr) {
        Fail(source, path, std::string("\"components\" must be an array, found ") + KindOf(member));
      }
      for (const JsonValue& c : *list) {
        if (!c.IsObject()) {
          Fail(source, path, std::string("a component must be an object, found ") + KindOf(c));
        }
        host::ComponentTemplate component;
        // Looked up before the member loop, so that messages about "fields" can name the component
        // even if "fields" comes first.
        const JsonValue* kind = c.Find("kind");
        if (kind == nullptr) {
          Fail(source, path, "a component without \"kind\"");
        }
        component.kind = StringOf(*kind, source, path, "kind");
        for (const auto& [ckey, cvalue] : std::get<JsonValue::Object>(c.Get())) {
          if (ckey == "fields") {
            if (!cvalue.IsObject() && !cvalue.IsNull()) {
              Fail(source, path, "\"fields\" of component " + component.kind + " must be an object");
            }
            component.fields = PrefabLoader::ToFieldValue(cvalue);
          } else if (ckey != "kind") {
            // Refusing unknown members shows a misspelling such as "feilds" at once instead of
            // dropping the data silently.
            Fail(source, path, "unknown member \"" + ckey + "\" in component " + component.kind);
          }
        }
        out.components.push_back(std::move(component));
      }
    } else if (key == "children") {
      const auto* list = std::get_if<JsonValue::Array>(&member.Get());
      if (list == nullptr) {
        Fail(source, path, std::string("\"children\" must be an array, found ") + KindOf(member));
      }
      for (const JsonValue& c : *list) {
        host::NodeTemplate child;
        // The child gets this node's full path as its parent path, so an error deep in the tree
        // shows the whole way down. Children keep their array order.
        ReadNode(c, source, path, child);
        out.children.push_back(std::move(child));
      }
    } else {
      Fail(source, path, "unknown member \"" + key + "\"");
    }
  }
}

}  // namespace

// Recurses through arrays and objects, copying every value, so the result does not depend on the
// JSON staying alive. An unsigned 9223372036854775807 still becomes a signed integer; one more
// becomes a double. The final branch takes whatever is left, at present objects, so a new
// JsonValue alternative needs its own branch before it.
host::FieldValue PrefabLoader::ToFieldValue(const JsonValue& value) {
  return std::visit(
      [](const auto& v) -> host::FieldValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::nullptr_t>) {
          return host::FieldValue();
        } else if constexpr (std::is_same_v<V, bool>) {
          return host::FieldValue(v);
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          return host::FieldValue(v);
        } else if constexpr (std::is_same_v<V, std::uint64_t>) {
          // Above the signed range it stays a number, which every integer field then refuses.
          return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                     ? host::FieldValue(static_cast<double>(v))
                     : host::FieldValue(static_cast<std::int64_t>(v));
        } else if constexpr (std::is_same_v<V, double>) {
          return host::FieldValue(v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          return host::FieldValue(v);
        } else if constexpr (std::is_same_v<V, JsonValue::Array>) {
          host::FieldValue::Array a;
          a.reserve(v.size());
          for (const auto& e : v) {
            a.push_back(ToFieldValue(e));
          }
          return host::FieldValue(std::move(a));
        } else {
          host::FieldValue::Object o;
          o.reserve(v.size());
          for (const auto& [k, e] : v) {
            o.push_back(host::FieldValue::Member{k, ToFieldValue(e)});
          }
          return host::FieldValue(std::move(o));
        }
      },
      value.Get());
}

host::NodeTemplate PrefabLoader::FromJson(const JsonValue& value, const std::string& source) {
  host::NodeTemplate out;
  // The empty parent path marks the root, so its path starts without a slash.
  ReadNode(value, source, "", out);
  return out;
}

// Here `source` is only a label for messages; nothing is opened by that name.
host::NodeTemplate PrefabLoader::Parse(std::string_view text, const std::string& source) {
  JsonValue value;
  try {
    value = ParseJson(text);
  } catch (const JsonError& e) {
    // Syntax errors are rethrown as TemplateError, so callers have one type to catch for bad text
    // and bad structure. FromJson stays outside the try because its errors already name the
    // source.
    throw host::TemplateError("node template " + source + ": " + e.what());
  }
  return FromJson(value, source);
}

}  // namespace fw
