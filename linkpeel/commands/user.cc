// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

// Prints the user name of the parsed URL; absent user information and an empty name both succeed
// without printing anything.
base::Status<ActionError> User(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const urltext::URLRecord& url = *parsed;
  const auto user = url.user();
  if (!user || user->userName.empty()) return base::okStatus();
  return printLine(user->userName);
}

}  // namespace linkpeel::commands
