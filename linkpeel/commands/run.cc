// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

#include "linkpeel/urltext/serialize.h"

namespace linkpeel::commands {

// Prints the parsed URL serialized back to text on one line; a parse failure is returned
// unchanged, and empty text succeeds without output.
base::Status<ActionError> Run(const Context& context) {
  const auto parsed = parseURL(context);
  if (!parsed) return parsed.error();
  const urltext::URLRecord& url = *parsed;
  std::string text = urltext::serializeURL(url);
  if (text.empty()) return base::okStatus();
  return printLine(text);
}

}  // namespace linkpeel::commands
