#pragma once

// The in-game debug console: commands with typed arguments, run from a command line, and the
// console's own output lines. The device's unique identifier may be printed here (only a tester
// sees it); it never goes to the log file.
//
// Lifetime: Services holds the current console; commands live until Clear. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

enum class CommandArgKind { Int, Float, Text };

using CommandArg = std::variant<std::int64_t, double, std::string>;

struct ConsoleCommand {
  std::string name;
  std::string help;
  std::vector<CommandArgKind> args;
  std::function<void(const std::vector<CommandArg>&)> run;
};

class DebugConsole {
 public:
  virtual ~DebugConsole() = default;

  // A later command under the same name replaces the earlier one.
  void AddCommand(ConsoleCommand command);
  const std::vector<ConsoleCommand>& Commands() const { return commands_; }
  const ConsoleCommand* Find(std::string_view name) const;

  // Parses "name arg1 arg2" (the last text argument takes the rest of the line) and runs the
  // command. Bad input prints what was wrong and runs nothing; returns whether it ran.
  bool Execute(std::string_view line);

  // Output shown on the console only.
  void Print(std::string text);
  const std::vector<std::string>& Output() const { return output_; }

  // Whether the console itself has been created (editor or tester).
  bool IsCreated() const { return created_; }
  void Create() { created_ = true; }

  void Clear();

 private:
  std::vector<ConsoleCommand> commands_;
  std::vector<std::string> output_;
  bool created_ = false;
};

}  // namespace host
