// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

// Prints the scheme of the parsed URL; an empty scheme succeeds without output, and a parse
// failure is returned unchanged.
base::Status<ActionError> Scheme(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const urltext::URLRecord& url = *parsed;
  if (url.scheme().empty()) return base::okStatus();
  return printLine(url.scheme());
}

}  // namespace linkpeel::commands
