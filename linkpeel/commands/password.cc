// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

// Whether a ":" was written plays no part: only a password with text prints.
Status<ActionError> Password(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  if (const auto user = url.user(); user && !user->password.empty()) {
    printLine(user->password);
  }
  return dispatch::okStatus();
}

}  // namespace linkpeel::commands
