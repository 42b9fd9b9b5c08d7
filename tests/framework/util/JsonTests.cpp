/*
 * Tests the JSON layer from record types down to the bare reader and writer. The types in the
 * first half are registered by macro; tests turn them into text, read the text back and compare,
 * or feed in faulty text and check the place and wording of the error. Plain documents are also
 * checked against nlohmann-json as an independent judge. Later tests cover object text, pooled
 * maps and the nesting limit. Type registration and the text writer are state shared by the whole
 * process, so tests register before use and clear the writer when done.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "framework/kernel/OrderedMap.h"
#include "framework/kernel/Recyclable.h"
#include "framework/util/DeepCloneHelper.h"
#include "framework/util/Json.h"
#include "framework/util/SerializeHelper.h"

namespace jt {

// The values are single bits, so a combination such as 6, Fill with Both, is possible and has no
// name of its own.
enum class Shape { Line = 1, Fill = 2, Both = 4 };
FW_ENUM(Shape, Line, Fill, Both)

enum class Plain : std::uint8_t { A, B };  // not registered: numbers only

struct Inner {
  int n = 0;
  std::string s;
  friend bool operator==(const Inner&, const Inner&) = default;
  // Members are written under these names and in this order.
  FW_RECORD(Inner, n, s)
};

// Every member kind, with constructor values that are not the type's zero.
struct Everything {
  std::int8_t i8 = -3;
  std::uint8_t u8 = 0;
  std::int32_t i32 = 7;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  float f = 0.5f;
  double d = 0;
  bool b = true;
  char c = 'x';
  std::string text = "init";
  Shape shape = Shape::Line;
  Plain plain = Plain::A;
  std::vector<int> ints;
  std::array<float, 2> pair{};
  std::map<int, std::string> byId;
  std::unordered_map<std::string, double> byName;
  // Keeps the order of insertion, unlike the two standard maps above.
  fw::OrderedMap<std::int64_t, Inner> ordered;
  std::map<Shape, int> byShape;
  Inner inner;
  std::vector<Inner> inners;
  std::optional<int> maybe;
  std::shared_ptr<Inner> ref;
  host::Vector2 v2;
  host::Vector3 v3;
  host::Vector4 v4;
  host::Quaternion q;
  host::Color col;
  host::Color32 col32;
  std::vector<host::Vector2> path;
  FW_RECORD(Everything, i8, u8, i32, i64, u64, f, d, b, c, text, shape, plain, ints, pair, byId, byName,
            ordered, byShape, inner, inners, maybe, ref, v2, v3, v4, q, col, col32, path)
};

struct Animal {
  virtual ~Animal() = default;
  std::string name;
  FW_RECORD(Animal, name)
};
// In the output the base's members come first: name, then bark.
struct Dog : Animal {
  int bark = 0;
  FW_RECORD_DERIVED(Dog, Animal, bark)
};
struct Cat : Animal {
  int lives = 9;
  FW_RECORD_DERIVED(Cat, Animal, lives)
};
struct Rock {  // registered, but not an animal
  int weight = 0;
  FW_RECORD(Rock, weight)
};
// Both members hold pointers to the base, so the text must say which derived type an object has.
struct Zoo {
  std::shared_ptr<Animal> star;
  std::vector<std::shared_ptr<Animal>> all;
  FW_RECORD(Zoo, star, all)
};

struct E {
  jt::Shape a = jt::Shape::Line, b = jt::Shape::Line, c = jt::Shape::Line;
  FW_RECORD(E, a, b, c)
};
struct P {
  host::Vector2 v;
  host::Color c;
  FW_RECORD(P, v, c)
};
// The constructor fills inner, so a copy can show whether an empty source member overwrote it or
// left it alone.
struct Holder {
  std::string text = "t";
  int n = 1;
  std::shared_ptr<jt::Inner> inner = std::make_shared<jt::Inner>(jt::Inner{7, "ctor"});
  FW_RECORD(Holder, text, n, inner)
};

// One map is held by value and is always there; the other is held through an owner that may be
// empty.
struct Event {
  fw::RecyclableDic<std::string, int> counts;
  fw::RecyclableDic<int, std::string>::Owner names;
  FW_RECORD(Event, counts, names)
};

void RegisterTypes() {
  // Several tests call this in one process and in any order; the flag makes the registration
  // happen once.
  static bool done = false;
  if (!done) {
    fw::RegisterJsonType<Dog, Animal>("Dog");
    fw::RegisterJsonType<Cat, Animal>("Cat");
    done = true;
  }
}

}  // namespace jt

// Exact component comparison: the host's == is tolerant.
template <class V>
static bool SameBits(const V& a, const V& b) {
  return fw::json::Equal(a, b);
}

TEST(JsonTests, EveryMemberKindRoundTrips) {
  jt::Everything e;
  e.i8 = -128;
  e.u8 = 255;
  e.i32 = std::numeric_limits<int>::min();
  e.i64 = (std::int64_t{1} << 53) + 1;  // not representable as a double
  e.u64 = std::numeric_limits<std::uint64_t>::max();
  e.f = 0.1f;
  e.d = -1.0 / 3.0;
  e.b = false;
  e.c = '"';
  // The space after \x01 is needed: a hex escape takes in all hex digits that follow, so the e of
  // "end" would become part of it.
  e.text = "tab\t quote\" back\\ 中文 \x01 end";
  e.shape = jt::Shape::Both;
  e.plain = jt::Plain::B;
  e.ints = {1, -2, 3};
  e.pair = {1.5f, -2.25f};
  e.byId = {{-1, "minus"}, {12, "twelve"}};
  e.byName = {{"b", -0.0}};
  // 9 goes in before 3, so a reader that sorts the keys is found out.
  e.ordered.try_emplace(9, jt::Inner{1, "z"});
  e.ordered.try_emplace(3, jt::Inner{2, "y"});
  e.byShape = {{jt::Shape::Fill, 2}};
  e.inner = {5, "five"};
  // The second element has only constructor values, yet it must keep its place in the list.
  e.inners = {{1, "a"}, {}};
  // An optional that holds 0 is not an empty one, so it has to be written.
  e.maybe = 0;
  e.ref = std::make_shared<jt::Inner>(jt::Inner{3, "r"});
  e.v2 = {1.5f, -2};
  e.v3 = {1e-7f, 3.4e38f, -0.0f};
  e.v4 = {1, 2, 3, 4};
  e.q = {0.1f, 0.2f, 0.3f, 0.9f};
  e.col = {1, 0.5f, 0.25f, 0.125f};
  e.col32 = {255, 128, 0, 7};
  e.path = {{1, 2}, {3, 4}};

  for (bool formatted : {false, true}) {
    const std::string text = fw::SerializeHelper::ToNTJson(e, formatted);
    SCOPED_TRACE(text);
    const auto back = fw::SerializeHelper::Deserialize<jt::Everything>(text);
    // Comparing the rewritten text covers all members at once. The checks below look at values
    // directly, because a fault in the writer would appear on both sides here.
    EXPECT_EQ(fw::WriteJson(back), fw::WriteJson(e));
    EXPECT_EQ(back.i64, e.i64);
    EXPECT_EQ(back.u64, e.u64);
    EXPECT_EQ(back.text, e.text);
    ASSERT_TRUE(back.ref);
    EXPECT_EQ(*back.ref, *e.ref);
    EXPECT_TRUE(back.maybe.has_value());
    EXPECT_TRUE(SameBits(back.v3, e.v3));
    // -0.0 equals 0.0 under ==, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(back.byName.at("b")));
    // ordered maps keep their order
    ASSERT_EQ(back.ordered.size(), 2u);
    EXPECT_EQ(back.ordered.begin()->first, 9);
  }
}

TEST(JsonTests, WriterLeavesOutOnlyConstructorValues) {
  jt::Everything e;
  EXPECT_EQ(fw::SerializeHelper::ToJson(e), "{}");

  // Zero values that differ from what the constructor gives must be written, or they would read
  // back as the constructor's values.
  e.i32 = 0;
  e.b = false;
  e.text.clear();
  e.f = 0;
  e.q = host::Quaternion(0, 0, 0, 0);
  const std::string text = fw::SerializeHelper::ToJson(e);
  // Only the five changed members appear, in the order of the record. The list of numbers in
  // braces is this format's own form; standard JSON does not have it.
  EXPECT_EQ(text, R"({"i32":0,"f":0,"b":false,"text":"","q":{0, 0, 0, 0}})");
  EXPECT_TRUE(fw::json::Equal(fw::SerializeHelper::Deserialize<jt::Everything>(text), e));

  // -0 is not the constructor's 0
  jt::Everything z;
  // The two compare equal under ==, so that test alone could not tell the writer to keep this
  // value.
  z.d = -0.0;
  EXPECT_EQ(fw::SerializeHelper::ToJson(z), R"({"d":-0})");
}

TEST(JsonTests, ConfigurationTableShapes) {
  // Object keys are text and become int keys. An unknown member is skipped as a whole, including
  // nested objects and number lists in braces.
  const char* table = R"({
    "1": {"n": 10, "s": "one", "unknown": {"deep": [1, {"x": 2}], "v": {1, 2}}},
    "2": {"s": "two"}
  })";
  auto t = fw::SerializeHelper::Deserialize<std::map<int, jt::Inner>>(table);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at(1), (jt::Inner{10, "one"}));
  // The text has no n, so the constructor's 0 remains.
  EXPECT_EQ(t.at(2), (jt::Inner{0, "two"}));

  auto order = fw::SerializeHelper::Deserialize<fw::OrderedMap<std::string, std::vector<int>>>(
      R"({"b": [3, 1], "a": []})");
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order.begin()->first, "b");
  EXPECT_EQ(order.at("b"), (std::vector<int>{3, 1}));

  // enumerations from names or numbers, written as names
  auto e = fw::SerializeHelper::Deserialize<jt::E>(R"({"a": "Fill", "b": 4, "c": 6})");
  EXPECT_EQ(e.a, jt::Shape::Fill);
  EXPECT_EQ(e.b, jt::Shape::Both);
  EXPECT_EQ(static_cast<int>(e.c), 6);  // combined flags keep their number
  EXPECT_EQ(fw::SerializeHelper::ToJson(e), R"({"a":"Fill","b":"Both","c":6})");
}

TEST(JsonTests, ErrorsSayWhereAndWhat) {
  struct Case {
    const char* text;
    const char* where;     // "line:column"
    const char* contains;  // part of the message
  };
  // Lines and columns count from 1 and point at the first character that does not fit. In the
  // first case the column is 15, where a brace stands instead of a member name. A number out of
  // range is reported at its start, a lone surrogate at its backslash, and an unknown escape at
  // the letter after the backslash.
  const Case cases[] = {
      {R"({"1": {"n": 1,}})", "1:15", "a member name"},
      {"{\"1\": {\"n\": 1}\n \"2\": {}}", "2:2", "',' or '}'"},
      {R"({"x": {"n": 1}})", "1:2", "member name \"x\" is not a key of type int"},
      {R"({"1": {"n": "one"}})", "1:13", "expected a number"},
      {R"({"1": {"n": 3000000000}})", "1:13", "range of int"},
      {R"({"1": {"n": 1.5}})", "1:13", "expected an integer"},
      {R"({"1": {"s": "a)", "1:15", "closing the string"},
      {R"({"1": {"s": "\ud800"}})", "1:14", "surrogate"},
      {R"({"1": {"s": "\q"}})", "1:15", "escape"},
      {R"({"1": {}, "1": {}})", "1:11", "duplicate key"},
      {R"({"1": {}} x)", "1:11", "the end of the text"},
      {"", "1:1", "'{'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      fw::SerializeHelper::Deserialize<std::map<int, jt::Inner>>(c.text);
      ADD_FAILURE() << "no error";
    } catch (const fw::JsonError& e) {
      EXPECT_EQ(std::to_string(e.Line()) + ":" + std::to_string(e.Column()), c.where) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.contains), std::string::npos) << e.what();
    }
  }

  // member paths lead to the fault
  try {
    fw::SerializeHelper::Deserialize<jt::Everything>(R"({"inners": [{}, {"n": true}]})");
    ADD_FAILURE();
  } catch (const fw::JsonError& e) {
    // List positions in a path count from 0, so this is the second element.
    EXPECT_EQ(e.Path(), ".inners[1].n");
  }
}

TEST(JsonTests, BraceNumberFormsAreStrict) {
  auto p = fw::SerializeHelper::Deserialize<jt::P>(R"({"v": {3, 4}, "c": { 1 , 0.5,0,1 }})");
  EXPECT_EQ(p.v.x, 3);
  EXPECT_EQ(p.v.y, 4);
  EXPECT_EQ(p.c.g, 0.5f);
  // Spacing in the input is free, but the output has one fixed form.
  EXPECT_EQ(fw::SerializeHelper::ToJson(p), R"({"v":{3, 4},"c":{1, 0.5, 0, 1}})");

  // Wrong in turn: an object, too few numbers, too many, square brackets, and a comma with nothing
  // after it.
  for (const char* bad : {R"({"v": {"x": 3, "y": 4}})", R"({"v": {3}})", R"({"v": {3, 4, 5}})",
                          R"({"v": [3, 4]})", R"({"v": {3, }})"}) {
    EXPECT_THROW(fw::SerializeHelper::Deserialize<jt::P>(bad), fw::JsonError) << bad;
  }
  // NaN has no form that the reader would accept, so writing it fails.
  EXPECT_THROW(fw::SerializeHelper::ToJson(jt::P{{NAN, 0}, {}}), fw::JsonError);
}

TEST(JsonTests, TypeMarksConstructOnlyRegisteredDerivedTypes) {
  jt::RegisterTypes();
  jt::Zoo zoo;
  auto dog = std::make_shared<jt::Dog>();
  dog->name = "rex";
  dog->bark = 3;
  zoo.star = dog;
  zoo.all = {std::make_shared<jt::Cat>(), std::make_shared<jt::Animal>()};
  const std::string text = fw::SerializeHelper::ToJson(zoo);
  // An object whose run-time type differs from the declared one is wrapped with its registered
  // name. The plain Animal needs no mark and is just {}, while the Cat keeps its mark although all
  // its members have constructor values.
  EXPECT_EQ(text, R"({"star":{"<>RealType":"Dog","<>Object":{"name":"rex","bark":3}},)"
                  R"("all":[{"<>RealType":"Cat","<>Object":{}},{}]})");
  auto back = fw::SerializeHelper::Deserialize<jt::Zoo>(text);
  auto* backDog = dynamic_cast<jt::Dog*>(back.star.get());
  ASSERT_NE(backDog, nullptr);
  EXPECT_EQ(backDog->bark, 3);
  EXPECT_EQ(backDog->name, "rex");
  ASSERT_EQ(back.all.size(), 2u);
  EXPECT_NE(dynamic_cast<jt::Cat*>(back.all[0].get()), nullptr);
  // A dynamic_cast to Animal would succeed for a Dog as well; typeid demands exactly this type.
  EXPECT_EQ(typeid(*back.all[1]), typeid(jt::Animal));

  // unknown names, and registered names of another family, are refused
  fw::RegisterJsonType<jt::Rock>("Rock");
  for (const char* mark : {"Rock", "std::string", "Unknown"}) {
    const std::string bad = std::string(R"({"star": {"<>RealType": ")") + mark + R"(", "<>Object": {}}})";
    try {
      fw::SerializeHelper::Deserialize<jt::Zoo>(bad);
      ADD_FAILURE() << mark;
    } catch (const fw::JsonError& e) {
      EXPECT_NE(std::string(e.what()).find("names no registered type derived from jt::Animal"), std::string::npos)
          << e.what();
    }
  }

  // a type named at run time
  auto cat = fw::SerializeHelper::Deserialize<jt::Animal>("Cat", R"({"lives": 3})");
  ASSERT_NE(dynamic_cast<jt::Cat*>(cat.get()), nullptr);
  EXPECT_EQ(static_cast<jt::Cat&>(*cat).lives, 3);
  // Rock is registered by now, so what is refused is its family and not an unknown name.
  EXPECT_THROW(fw::SerializeHelper::Deserialize<jt::Animal>("Rock", "{}"), fw::JsonError);

  // an unregistered derived type cannot be written as its base
  struct Fish : jt::Animal {};
  jt::Zoo fishy;
  fishy.star = std::make_shared<Fish>();
  EXPECT_THROW(fw::SerializeHelper::ToJson(fishy), fw::JsonError);
}

TEST(JsonTests, NullsAndEmptyReferences) {
  // Writing an empty pointer as the whole document is an error, while reading "null" into one is
  // allowed.
  EXPECT_THROW(fw::SerializeHelper::ToJson(std::shared_ptr<jt::Inner>()), std::invalid_argument);
  EXPECT_EQ(fw::SerializeHelper::Deserialize<std::shared_ptr<jt::Inner>>("null"), nullptr);
  // Only types that can be empty, such as pointers and optionals, accept null.
  EXPECT_THROW(fw::SerializeHelper::Deserialize<int>("null"), fw::JsonError);
  EXPECT_THROW(fw::SerializeHelper::Deserialize<jt::Inner>("null"), fw::JsonError);
  EXPECT_EQ(fw::SerializeHelper::Deserialize<std::optional<int>>("null"), std::nullopt);
  // With nothing but constructor values there is nothing to store, and the result has no bytes at
  // all.
  EXPECT_TRUE(fw::SerializeHelper::ToBson(jt::Inner{}).empty());
  EXPECT_EQ(fw::SerializeHelper::Deserialize<std::shared_ptr<jt::Inner>>(std::vector<std::uint8_t>(10), 0, 10),
            nullptr);
}

TEST(JsonTests, FormattedOutputDoesNotStick) {
  jt::Inner in{1, "a"};
  EXPECT_EQ(fw::SerializeHelper::ToNTJson(in, true), "{\n\t\"n\": 1,\n\t\"s\": \"a\"\n}");
  // The call before asked for formatted text; this one must be compact again.
  EXPECT_EQ(fw::SerializeHelper::ToJson(in), R"({"n":1,"s":"a"})");
  // An empty list stays on one line even in formatted text.
  EXPECT_EQ(fw::SerializeHelper::ToNTJson(std::vector<std::vector<int>>{{1}, {}}, true), "[\n\t[\n\t\t1\n\t],\n\t[]\n]");
}

TEST(JsonTests, DeepCopies) {
  jt::Holder h;
  h.text = "copy me";
  h.n = 42;
  h.inner = std::make_shared<jt::Inner>(jt::Inner{3, "nested"});
  jt::Holder c = fw::DeepCloneHelper::DeepCopyByReflect(h);
  EXPECT_EQ(c.text, "copy me");
  EXPECT_EQ(c.n, 42);
  ASSERT_TRUE(c.inner);
  // The copy must own its own Inner, so the address differs and the content is equal.
  EXPECT_NE(c.inner.get(), h.inner.get());
  EXPECT_EQ(*c.inner, *h.inner);

  // an empty member keeps what the constructor gave it
  h.inner.reset();
  c = fw::DeepCloneHelper::DeepCopyByReflect(h);
  ASSERT_TRUE(c.inner);
  EXPECT_EQ(c.inner->s, "ctor");

  // The two functions differ on an empty pointer: this one throws, DeepCopy returns an empty
  // pointer.
  EXPECT_THROW(fw::DeepCloneHelper::DeepCopyByReflect(std::shared_ptr<jt::Inner>()), std::invalid_argument);
  EXPECT_EQ(fw::DeepCloneHelper::DeepCopy(std::shared_ptr<jt::Inner>()), nullptr);

  // derived objects are copied as their run-time type
  jt::RegisterTypes();
  std::shared_ptr<jt::Animal> a = std::make_shared<jt::Dog>();
  static_cast<jt::Dog&>(*a).bark = 5;
  auto copy = fw::DeepCloneHelper::DeepCopy(a);
  // The pointer's declared type is Animal, so copying by that type would lose bark.
  ASSERT_NE(dynamic_cast<jt::Dog*>(copy.get()), nullptr);
  EXPECT_EQ(static_cast<jt::Dog&>(*copy).bark, 5);
  EXPECT_NE(copy.get(), a.get());
}

// ---------------------------------------------------------------------- against nlohmann-json

TEST(JsonTests, AgreesWithNlohmannOnStandardJson) {
  // The integers include 2^53 + 1 and the limits of the signed and unsigned 64-bit types, which
  // would change if they passed through a double. For the key given twice, nlohmann keeps the last
  // value, and a plain document here must agree; reading into a typed map treats a repeated key as
  // an error instead.
  const char* inputs[] = {
      "{}",
      "[]",
      "  \n\t\r [ 1 , 2 ]\r\n ",
      R"({"a":{"b":{"c":[[[]],{}]}}})",
      R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u4e2d", "\ud83d\ude00", "caf\u00E9 中文 😀"])",
      R"([0, -0, 1, -1, 9007199254740993, -9223372036854775808, 18446744073709551615])",
      R"([1.5, -2.25e-3, 1E10, 1e+2, 0.1, 123456789.125, 5e-324, 1.7976931348623157e308])",
      R"({"t": true, "f": false, "n": null, "s": ""})",
      R"({"dup": 1, "dup": 2})",
      R"([{"k": [1, {"z": null}]}, "x", 3])",
  };
  std::string large = "{";
  // Forty members share thirty names: k0 to k9 occur twice, so k0 is first 0 and then 30. This
  // repeats the duplicate check on a larger object.
  for (int i = 0; i < 40; ++i) {
    large += "\"k" + std::to_string(i % 30) + "\": " + std::to_string(i) + (i < 39 ? "," : "}");
  }
  std::vector<std::string> all(std::begin(inputs), std::end(inputs));
  all.push_back(large);
  for (const std::string& in : all) {
    SCOPED_TRACE(in);
    const auto ref = nlohmann::json::parse(in);
    const fw::JsonValue ours = fw::ParseJson(in);
    // our text, read by nlohmann, is the same document; nlohmann's text, read by us, is ours
    EXPECT_EQ(nlohmann::json::parse(fw::WriteJson(ours)), ref);
    EXPECT_EQ(nlohmann::json::parse(fw::WriteJson(fw::ParseJson(ref.dump()))), ref);
    // Formatting must change only the white space and not the document.
    EXPECT_EQ(fw::ParseJson(fw::WriteJson(ours, true)), ours);
  }

  // Besides broken structure this covers numbers in forms JSON does not allow, raw control
  // characters, bytes that are not UTF-8 and lone surrogates.
  const char* malformed[] = {
      "", "[", "[1,]", "{\"a\"}", "{\"a\":1,}", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "\"\\x\"",
      "\"\x01\"", "\"\xff\"", "\"\xc0\xaf\"", "[\"\\ud800\"]", "[\"\\udc00\"]", "nul", "[true false]",
      "{\"a\":1}}", "[1] [2]", "'a'", "[+1]", "[NaN]",
  };
  for (const char* bad : malformed) {
    SCOPED_TRACE(bad);
    // Confirms that the sample really is invalid, so a mistake in this table is not blamed on our
    // parser.
    EXPECT_FALSE(nlohmann::json::accept(bad));
    EXPECT_THROW(fw::ParseJson(bad), fw::JsonError);
  }

  // deep nesting is refused, not a stack overflow
  EXPECT_THROW(fw::ParseJson(std::string(100000, '[')), fw::JsonError);
}

// ------------------------------------------------------------------------------ object text

namespace jt {
// Reports its members by hand and not through a record. Parent stays out because following it
// would lead from child to root and back without end.
class Node : public fw::KObject {
 public:
  std::int64_t id = 0;
  std::string name;
  std::vector<std::shared_ptr<Node>> children;
  Node* parent = nullptr;  // never reported
  // The order of these calls is the order in the text. Members are reported even when empty, so a
  // new node still shows its Name as "".
  void VisitMembers(fw::KObjectVisitor& v) const override {
    v.Int("Id", id);
    v.Text("Name", name);
    v.BeginList("Children");
    for (const auto& c : children) {
      // The child is dereferenced without a check, so the list must not hold empty pointers.
      v.Item(*c);
    }
    v.EndList();
  }
};
class Settings : public fw::KObject {
 public:
  int volume = 3;
  FW_RECORD(Settings, volume)
};
}  // namespace jt

TEST(JsonTests, ObjectTextGoesThroughJsonOnceInitialised) {
  // Until this call, ToString does not go through the JSON writer.
  fw::JsonHelper::Init();
  auto root = std::make_shared<jt::Node>();
  root->id = 1;
  root->name = "root \"q\"";
  auto child = std::make_shared<jt::Node>();
  child->id = 2;
  child->parent = root.get();
  root->children.push_back(child);
  EXPECT_EQ(root->ToString(), R"({"Id":1,"Name":"root \"q\"","Children":[{"Id":2,"Name":"","Children":[]}]})");
  EXPECT_EQ(child->ToString(), R"({"Id":2,"Name":"","Children":[]})");
  EXPECT_EQ(fw::SerializeHelper::ToJson(child), child->ToString());

  fw::RegisterJsonType<jt::Settings, fw::KObject>("Settings");
  jt::Settings s;
  s.volume = 8;
  EXPECT_EQ(s.ToString(), R"({"volume":8})");
  // Declared as KObject but a Settings at run time: the registered type supplies the members, and
  // at the top level no type mark is written.
  const fw::KObject& asBase = s;
  EXPECT_EQ(fw::SerializeHelper::ToJson(asBase), R"({"volume":8})");
  // The writer is static and would stay in force for the tests that follow in this process.
  fw::KObject::SetTextWriter(nullptr);
}

TEST(JsonTests, PooledMapsAreJsonObjects) {
  fw::JsonHelper::Init();
  jt::Event e;
  e.counts["a"] = 1;
  // The empty owner is what the constructor gives, so names is left out.
  EXPECT_EQ(fw::SerializeHelper::ToJson(e), R"({"counts":{"a":1}})");
  e.names = fw::RecyclableDic<int, std::string>::Create();
  e.names->emplace(7, "seven");
  const std::string text = fw::SerializeHelper::ToJson(e);
  // JSON keys are text, so the int key 7 is written in quotes.
  EXPECT_EQ(text, R"({"counts":{"a":1},"names":{"7":"seven"}})");
  auto back = fw::SerializeHelper::Deserialize<jt::Event>(text);
  EXPECT_EQ(back.counts, e.counts);
  ASSERT_TRUE(back.names);
  EXPECT_EQ(back.names->at(7), "seven");
  auto copy = fw::DeepCloneHelper::DeepCopyByReflect(e);
  ASSERT_TRUE(copy.names);
  // The copy gets a map of its own instead of sharing the pooled one.
  EXPECT_NE(copy.names.get(), e.names.get());
  EXPECT_EQ(*copy.names, *e.names);
  fw::KObject::SetTextWriter(nullptr);
}

namespace {

TEST(JsonTests, UnbalancedWriterCallsAreErrors) {
  fw::JsonWriter closeFirst;
  EXPECT_THROW(closeFirst.EndObject(), fw::JsonError);
  fw::JsonWriter tooManyCloses;
  tooManyCloses.BeginArray();
  tooManyCloses.EndArray();
  EXPECT_THROW(tooManyCloses.EndArray(), fw::JsonError);
  // The refused call must add nothing to the text.
  EXPECT_EQ(tooManyCloses.Text(), "[]");
}

TEST(JsonTests, NumbersOutsideTheirTypeAreErrorsNamingThePath) {
  struct Case {
    const char* text;
    const char* path;
  };
  // 1e400 is too large for a double and 1e-400 too small, and neither is quietly turned into
  // infinity or zero, whatever the member's type. A fault inside a vector is reported for the
  // member that holds it, and in a list for the element: the second entry of path is .path[1].
  const Case cases[] = {
      {R"({"i32": 1e400})", ".i32"},   {R"({"i32": -1e400})", ".i32"}, {R"({"i32": 1e-400})", ".i32"},
      {R"({"i64": 1e400})", ".i64"},   {R"({"u64": 1e400})", ".u64"},  {R"({"u64": -1e400})", ".u64"},
      {R"({"u64": -1e-400})", ".u64"}, {R"({"f": 1e400})", ".f"},      {R"({"f": -1e400})", ".f"},
      {R"({"f": 1e-400})", ".f"},      {R"({"d": 1e-400})", ".d"},     {R"({"v2": {1e400, 1}})", ".v2"},
      {R"({"path": [{0, 1}, {1, -1e400}]})", ".path[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      fw::SerializeHelper::Deserialize<jt::Everything>(c.text);
      ADD_FAILURE() << "no error";
    } catch (const fw::JsonError& e) {
      EXPECT_EQ(e.Path(), c.path) << e.what();
      const std::string message = e.what();
      EXPECT_TRUE(message.find("e400") != std::string::npos || message.find("e-400") != std::string::npos)
          << "the message quotes the number: " << message;
    }
  }
  // A double too small for a float is still a float's zero, and "-0" still an unsigned zero.
  auto small = fw::SerializeHelper::Deserialize<jt::Everything>(R"({"f": 1e-50, "u64": -0})");
  EXPECT_EQ(small.f, 0.0f);
  EXPECT_EQ(small.u64, 0u);
}

TEST(JsonTests, FloatingKeysMustBeFiniteNumbersOfTheirType) {
  // Usual number conversions such as strtod accept the words nan, inf and infinity, so these must
  // be refused explicitly.
  for (const char* bad : {R"({"nan": 1})", R"({"inf": 1})", R"({"-inf": 1})", R"({"infinity": 1})", R"({"1e400": 1})"}) {
    EXPECT_THROW((fw::SerializeHelper::Deserialize<std::map<double, int>>(bad)), fw::JsonError) << bad;
  }
  // Fits a double but exceeds the largest float, about 3.4e38, so the key's own type sets the
  // limit.
  EXPECT_THROW((fw::SerializeHelper::Deserialize<std::map<float, int>>(R"({"1e39": 1})")), fw::JsonError);
  auto ok = fw::SerializeHelper::Deserialize<std::map<float, int>>(R"({"-1.5": 1, "2e3": 2})");
  // -1.5 is exact in binary, so looking it up by an equal float works.
  EXPECT_EQ(ok.at(-1.5f), 1);
  EXPECT_EQ(ok.at(2000.0f), 2);
}

TEST(JsonTests, WriterAndReaderAgreeOnTheDeepestNesting) {
  // A brace-number list is a level like an array: it is read as one.
  const int limit = fw::JsonReader::kMaxDepth;
  const float v[2] = {1, 2};
  fw::JsonWriter deepest;
  // Counting from 1 opens one array fewer than the limit; the number list then takes the last
  // level.
  for (int i = 1; i < limit; ++i) deepest.BeginArray();
  deepest.BraceNumbers(v, 2);
  for (int i = 1; i < limit; ++i) deepest.EndArray();
  fw::JsonValue read = fw::ParseJson(deepest.Text());
  fw::JsonWriter again;
  again.Value(read);
  EXPECT_EQ(fw::ParseJson(again.Text()), read) << "what is read is written back";

  fw::JsonWriter deeper;
  // Here every level is used, so one more of either kind must fail.
  for (int i = 0; i < limit; ++i) deeper.BeginArray();
  EXPECT_THROW(deeper.BeginObject(), fw::JsonError);
  EXPECT_THROW(deeper.BraceNumbers(v, 2), fw::JsonError);
  // Both texts are one level too deep: the first by one more bracket, the second by the number
  // list inside the last array.
  for (const std::string& text : {std::string(limit + 1, '[') + std::string(limit + 1, ']'),
                                  std::string(limit, '[') + "{1,2}" + std::string(limit, ']')}) {
    // The text is long, so the message shows only ten characters around its deepest point.
    EXPECT_THROW(fw::ParseJson(text), fw::JsonError) << text.substr(limit - 2, 10);
  }
}

}  // namespace
