/*
 * Checks the name tables that FW_ENUM registers for enumerations, the flag and lookup helpers
 * built on them, and the compile-time type queries of TypeEx. The enumerations are chosen for
 * their edge cases: a negative flag in a signed byte, duplicate values, values out of order and an
 * unscoped type.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/util/EnumHelper.h"
#include "framework/util/Reflect.h"
#include "platform/core/Math.h"

namespace rt {
// The underlying type is a signed byte, so High sets just the top bit, 0x80, and reads as a
// negative number.
enum class Flags : std::int8_t { None = 0, A = 1, B = 2, C = 4, High = -128 };
FW_ENUM(Flags, None, A, B, C, High)

// declared out of value order, with a duplicate value
enum class Odd { Ten = 10, Low = -1, Zero = 0, AlsoTen = 10 };
FW_ENUM(Odd, Ten, Low, Zero, AlsoTen)

enum Unscoped { UA = 3, UB };
FW_ENUM(Unscoped, UA, UB)

struct IntMap : std::map<int, int> {};
}  // namespace rt

TEST(ReflectTests, EnumTablesKeepDeclarationOrder) {
  const auto& e = fw::EnumInfo<rt::Odd>().Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].name, "Ten");
  EXPECT_EQ(e[1].value, rt::Odd::Low);
  EXPECT_EQ(fw::EnumInfo<rt::Odd>().NameOf(rt::Odd::AlsoTen), "Ten");  // first name of a shared value
  EXPECT_EQ(fw::EnumInfo<rt::Unscoped>().FromName("UB"), rt::UB);
  EXPECT_FALSE(fw::EnumInfo<rt::Unscoped>().FromName("ub").has_value());
}

TEST(ReflectTests, FlagArithmeticWidensWithoutSign) {
  using E = fw::EnumExtension;
  // One shared bit is enough: 0101 and 0110 have 0100 in common. None has no bits, so it is never
  // contained in A.
  EXPECT_TRUE(E::Contains(static_cast<rt::Flags>(0b0101), static_cast<rt::Flags>(0b0110)));
  EXPECT_FALSE(E::Contains(static_cast<rt::Flags>(0b0101), static_cast<rt::Flags>(0b1010)));
  EXPECT_FALSE(E::Contains(rt::Flags::A, rt::Flags::None));
  // High widens as the byte 0x80, so adding A gives 128 + 1 = 129. Sign extension would have
  // filled the upper bits.
  EXPECT_EQ(E::AddFlag(rt::Flags::High, rt::Flags::A), 129u);
  EXPECT_EQ(E::RemoveFlag(static_cast<rt::Flags>(0b0111), rt::Flags::B), 0b0101u);
}

TEST(ReflectTests, EnumHelperLookups) {
  using H = fw::EnumHelper;
  // ascending unsigned order: 0, 10, then -1 as 0xFFFFFFFF
  EXPECT_EQ(H::EnumIndex(rt::Odd::Zero), 0);
  EXPECT_EQ(H::EnumIndex(rt::Odd::Ten), 1);
  EXPECT_EQ(H::EnumIndex(rt::Odd::Low), 2);
  // A value with no declared name has no index and gives -1.
  EXPECT_EQ(H::EnumIndex(static_cast<rt::Odd>(5)), -1);
  EXPECT_EQ(H::FromString<rt::Flags>("C"), rt::Flags::C);
  EXPECT_EQ(H::FromString<rt::Flags>("c"), rt::Flags::None);
  // Only exact, case-sensitive names are accepted here. Digits are not read as a value, unlike in
  // StringExtension::GetValue, and a failed lookup gives None.
  EXPECT_EQ(H::FromString<rt::Flags>("4"), rt::Flags::None);
}

TEST(ReflectTests, TypeEx) {
  EXPECT_EQ(fw::TypeEx::DefaultForType<int>(), 0);
  EXPECT_EQ(fw::TypeEx::DefaultForType<host::Vector3>().x, 0);
  EXPECT_EQ(fw::TypeEx::DefaultForType<std::shared_ptr<int>>(), nullptr);
  static_assert(fw::TypeEx::IsSubclassOfGenericTypeDefinition<std::vector<int>, std::vector>());
  // IntMap is not itself a std::map specialization; it matches through its base class.
  static_assert(fw::TypeEx::IsSubclassOfGenericTypeDefinition<rt::IntMap, std::map>());
  static_assert(!fw::TypeEx::IsSubclassOfGenericTypeDefinition<rt::IntMap, std::vector>());
}
