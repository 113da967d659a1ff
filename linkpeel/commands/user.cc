// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

base::Status<ActionError> User(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  const auto user = url.user();
  if (!user || user->userName.empty()) return base::okStatus();
  return printLine(user->userName);
}

}  // namespace linkpeel::commands
