// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

Status<ActionError> User(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  const auto user = url.user();
  if (!user || user->userName.empty()) return dispatch::okStatus();
  return printLine(user->userName);
}

}  // namespace linkpeel::commands
