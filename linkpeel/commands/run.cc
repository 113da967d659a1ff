// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

namespace linkpeel::commands {

Status<ActionError> Run(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  std::string text = urltext::serializeURL(url);
  if (text.empty()) return dispatch::okStatus();
  return printLine(text);
}

}  // namespace linkpeel::commands
