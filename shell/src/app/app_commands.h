#pragma once

#include <string>
#include <string_view>

namespace korvane::app {

// The application's own commands, beside the native extensions. There is one:
// `greet`, which takes a `name` and answers with one fixed sentence naming it.
class AppCommands {
 public:
  static constexpr std::string_view kGreet = "greet";

  bool knows(std::string_view command) const { return command == kGreet; }
  std::string greet(std::string_view name) const;
};

}  // namespace korvane::app
