// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

// Whether a ":" was written plays no part: only a password with text prints.
base::Status<ActionError> Password(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const urltext::URLRecord& url = *parsed;
  const auto user = url.user();
  if (!user || user->password.empty()) return base::okStatus();
  return printLine(user->password);
}

}  // namespace linkpeel::commands
