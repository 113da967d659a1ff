// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

base::Status<ActionError> Scheme(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  if (url.scheme().empty()) return base::okStatus();
  return printLine(url.scheme());
}

}  // namespace linkpeel::commands
