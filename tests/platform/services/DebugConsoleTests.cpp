/*
 * Feeds command lines to a debug console and checks three results together: whether the line ran,
 * which typed arguments reached the handler, and what was printed. Commands are registered with a
 * name, a description, argument kinds and a handler, and are looked up by name.
 */
#include "platform/services/DebugConsole.h"

#include <gtest/gtest.h>

namespace {

using host::CommandArg;
using host::CommandArgKind;

TEST(DebugConsoleTest, ParsesTypedArgumentsAndRefusesBadInputNamingIt) {
  host::DebugConsole console;
  std::vector<CommandArg> got;
  auto keep = [&](const std::vector<CommandArg>& args) { got = args; };
  console.AddCommand({"JumpLevel", "跳关", {CommandArgKind::Int}, keep});
  console.AddCommand({"DrawSpeed", "画图速度", {CommandArgKind::Float}, keep});
  console.AddCommand({"A或者B", "A包B包切换", {CommandArgKind::Text}, keep});
  struct Case {
    const char* line;
    bool runs;
    std::vector<CommandArg> args;
    const char* message;
  };
  // Extra spaces around words are dropped, so the padded line still yields -3. A Text argument
  // keeps its inner space, "hello world", while an Int command refuses a second word. Messages
  // count arguments from 1.
  const Case cases[] = {
      {"JumpLevel 12", true, {std::int64_t{12}}, nullptr},
      {"  JumpLevel   -3 ", true, {std::int64_t{-3}}, nullptr},
      {"DrawSpeed 39.5", true, {39.5}, nullptr},
      {"A或者B hello world", true, {std::string("hello world")}, nullptr},
      {"JumpLevel 1.5", false, {}, "JumpLevel: argument 1 is not a whole number: 1.5"},
      {"JumpLevel", false, {}, "JumpLevel: missing argument 1"},
      {"JumpLevel 3 4", false, {}, "JumpLevel: too many arguments: 4"},
      {"DrawSpeed fast", false, {}, "DrawSpeed: argument 1 is not a number: fast"},
      {"Nope 1", false, {}, "unknown command: Nope"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared for each case, so a refused line that still called the handler would leave arguments
    // behind.
    got.clear();
    // Output accumulates over the cases, so a refusal is measured as exactly one line more than
    // before.
    const auto printed = console.Output().size();
    EXPECT_EQ(console.Execute(c.line), c.runs);
    EXPECT_EQ(got, c.args);
    if (c.message != nullptr) {
      ASSERT_EQ(console.Output().size(), printed + 1);
      EXPECT_EQ(console.Output().back(), c.message);
    }
  }
}

TEST(DebugConsoleTest, ALaterCommandOfTheSameNameReplacesTheFirst) {
  host::DebugConsole console;
  int which = 0;
  console.AddCommand({"ToogleBanner", "切换banner平台", {}, [&](const auto&) { which = 1; }});
  console.AddCommand({"ToogleBanner", "切换banner平台", {}, [&](const auto&) { which = 2; }});
  EXPECT_EQ(console.Commands().size(), 1u);
  EXPECT_TRUE(console.Execute("ToogleBanner"));
  EXPECT_EQ(which, 2);
}

}  // namespace
