// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

Status<ActionError> User(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  if (const auto user = url.user(); user && !user->userName.empty()) {
    printLine(user->userName);
  }
  return dispatch::okStatus();
}

}  // namespace linkpeel::commands
