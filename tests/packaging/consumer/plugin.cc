// SPDX-License-Identifier: MIT
// A shared object with the URL library inside it: the library's code must
// be position-independent for this to link.
#include <string>
#include <utility>

#include "linkpeel/urltext/urltext.h"

__attribute__((visibility("default"))) std::string pluginNormalise(
    const char* text) {
  auto parsed = linkpeel::urltext::parseURLText(text);
  if (!parsed) return "error: " + parsed.error().text();
  // Moved out of the Result: the record's move is part of the interface.
  const linkpeel::urltext::URLRecord record = std::move(parsed).value();
  return linkpeel::urltext::serializeURL(record);
}
