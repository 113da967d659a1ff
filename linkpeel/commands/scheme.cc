// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

Status<ActionError> Scheme(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  if (url.scheme().empty()) return dispatch::okStatus();
  return printLine(url.scheme());
}

}  // namespace linkpeel::commands
