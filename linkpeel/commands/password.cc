// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

// Whether a ":" was written plays no part: only a password with text prints.
base::Status<ActionError> Password(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  const auto user = url.user();
  if (!user || user->password.empty()) return base::okStatus();
  return printLine(user->password);
}

}  // namespace linkpeel::commands
