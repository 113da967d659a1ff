// SPDX-License-Identifier: MIT
// The actions of linkpeel's commands. Each reads the URL of its context,
// parses it, and prints the whole URL normalised or one of its parts.
#ifndef LINKPEEL_COMMANDS_COMMANDS_H_
#define LINKPEEL_COMMANDS_COMMANDS_H_

#include <string_view>
#include <vector>

#include "linkpeel/dispatch/dispatch.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::commands {

using dispatch::ActionError;
using dispatch::Context;

// The url option as every level defines it: text, from LINKPEEL_URL.
dispatch::OptionDefinition urlOption();

// The options the path command adds after url: path-index.
std::vector<dispatch::OptionDefinition> PathFlags();

// White space trimmed from both ends: ASCII and the Unicode spaces.
std::string_view trimSpace(std::string_view text);

// The context's URL, trimmed and parsed, or the parser's error as the
// action's: its text becomes the fatal record's message.
base::Result<urltext::URLRecord, ActionError> parseURL(const Context& context);

base::Status<ActionError> Run(const Context& context);       // the whole URL
base::Status<ActionError> Scheme(const Context& context);    // its scheme
base::Status<ActionError> User(const Context& context);      // its user name
base::Status<ActionError> Password(const Context& context);  // its password
base::Status<ActionError> Path(const Context& context);  // its path, or one element

// Writes text and a line feed on standard output in one write, as
// dispatch::writeOutput does: lost output is an error, which the entry
// point reports through the fatal record.
base::Status<ActionError> printLine(std::string_view text);

}  // namespace linkpeel::commands

#endif  // LINKPEEL_COMMANDS_COMMANDS_H_
