#pragma once

// The debug console drawn in the game window: a key opens and closes it over the game, typed
// text is the command line, Return runs it and the last lines of output are shown above.
// Exists only in development builds, once the console itself has been created.
// Lifetime: a component of its own node, made at start-up and kept across scene changes.

#include <string>

#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"

namespace game {

class ConsoleOverlay final : public host::Component {
 public:
  static constexpr host::KeyCode kToggleKey = host::KeyCode::F1;
  static constexpr std::size_t kShownLines = 14;

  // Builds the hidden overlay; nullptr in a player's build.
  static ConsoleOverlay* Create();

  void Update() override;
  bool IsOpen() const;
  const std::string& Line() const { return line_; }

 private:
  void Refresh();

  host::NodeRef panel_;
  host::ComponentRef<host::Text> text_;
  std::string line_;
};

}  // namespace game
