/*
 * For the name "World", greet answers "Hello, World! You've been greeted from Korvane!".
 */
#include "app/app_commands.h"

namespace korvane::app {

std::string AppCommands::greet(std::string_view name) const {
  std::string sentence = "Hello, ";
  sentence.append(name).append("! You've been greeted from Korvane!");
  return sentence;
}

}  // namespace korvane::app
