/*
 * Parses a typed line into a command name and arguments checked against the command's declared
 * kinds, then calls its function. Lookup is a linear search by exact name, and a failed parse
 * leaves one explaining line in the output and runs nothing. A command's function therefore
 * receives a complete argument list, in declared order.
 */
#include "platform/services/DebugConsole.h"

#include <fmt/format.h>

#include <charconv>

namespace host {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// Cuts the first word off rest and leaves the remainder with its leading blank: "  give 5" yields
// "give" and leaves " 5". Blank input yields an empty word, which Execute reports as a missing
// argument.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  auto end = rest.find_first_of(" \t");
  auto word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

}  // namespace

void DebugConsole::AddCommand(ConsoleCommand command) {
  for (auto& existing : commands_) {
    if (existing.name == command.name) {
      // Replaced in place, so the command keeps its position in Commands().
      existing = std::move(command);
      return;
    }
  }
  commands_.push_back(std::move(command));
}

// The pointer refers into commands_, so AddCommand or Clear can invalidate it; Execute stops using
// it before run is called.
const ConsoleCommand* DebugConsole::Find(std::string_view name) const {
  for (const auto& command : commands_) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

bool DebugConsole::Execute(std::string_view line) {
  // A line typed on a terminal that sends CRLF ends in a carriage return, which is no argument.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::string_view rest = line;
  auto name = NextWord(rest);
  const ConsoleCommand* command = Find(name);
  if (command == nullptr) {
    Print(fmt::format("unknown command: {}", name));
    return false;
  }
  std::vector<CommandArg> args;
  for (std::size_t i = 0; i < command->args.size(); ++i) {
    const bool last = i + 1 == command->args.size();
    std::string_view word;
    // Only a final Text argument may contain blanks; an earlier one takes a single word.
    if (command->args[i] == CommandArgKind::Text && last) {
      word = Trim(rest);
      rest = {};
    } else {
      word = NextWord(rest);
    }
    if (word.empty()) {
      Print(fmt::format("{}: missing argument {}", command->name, i + 1));
      return false;
    }
    if (command->args[i] == CommandArgKind::Int) {
      std::int64_t value = 0;
      auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
      // The end check rejects "12x", which from_chars would accept as 12; ec covers values that do
      // not fit.
      if (ec != std::errc{} || end != word.data() + word.size()) {
        Print(fmt::format("{}: argument {} is not a whole number: {}", command->name, i + 1, word));
        return false;
      }
      args.emplace_back(value);
    } else if (command->args[i] == CommandArgKind::Float) {
      double value = 0;
      auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
      if (ec != std::errc{} || end != word.data() + word.size()) {
        Print(fmt::format("{}: argument {} is not a number: {}", command->name, i + 1, word));
        return false;
      }
      args.emplace_back(value);
    } else {
      args.emplace_back(std::string(word));
    }
  }
  if (!Trim(rest).empty()) {
    Print(fmt::format("{}: too many arguments: {}", command->name, Trim(rest)));
    return false;
  }
  // Copied: the command may replace itself while it runs.
  auto run = command->run;
  // A command without a function still counts as run and returns true.
  if (run) {
    run(args);
  }
  return true;
}

void DebugConsole::Print(std::string text) { output_.push_back(std::move(text)); }

void DebugConsole::Clear() {
  commands_.clear();
  output_.clear();
  created_ = false;
}

}  // namespace host
