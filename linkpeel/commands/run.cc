// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

#include "linkpeel/urltext/serialize.h"

namespace linkpeel::commands {

base::Status<ActionError> Run(const Context& context) {
  const urltext::URLRecord url = parseURL(context);
  std::string text = urltext::serializeURL(url);
  if (text.empty()) return base::okStatus();
  return printLine(text);
}

}  // namespace linkpeel::commands
