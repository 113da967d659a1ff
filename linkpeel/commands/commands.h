// SPDX-License-Identifier: MIT
// The actions of linkpeel's commands. Each reads the URL of its context,
// parses it, and prints the whole URL normalised or one of its parts; a URL
// that does not parse is the action's error.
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

inline constexpr std::string_view kPathIndexNames[] = {"path-index"};
inline constexpr std::string_view kPathIndexVariables[] = {
    "LINKPEEL_PATH_INDEX"};

// The options the path command adds after url: path-index. A list of
// values, named as the command table names it.
inline constexpr dispatch::OptionDefinition PathFlags[] = {
    {kPathIndexNames,
     dispatch::OptionKind::kInteger,
     "filter parsed path by index",
     {.integer = -1},
     kPathIndexVariables}};

// White space trimmed from both ends: ASCII and the Unicode spaces.
std::string_view trimSpace(std::string_view text);

// The context's URL, trimmed and parsed, or the parser's error as the
// action's: its text becomes the fatal record's message.
base::Result<urltext::URLRecord, ActionError> parseURL(const Context& context);

// The actions: each prints one thing of the context's URL and a line feed,
// or nothing when that is empty.
// Run prints the whole URL, normalised: the root action and the all
// command's (dispatch::run is the dispatcher, which starts an action).
base::Status<ActionError> Run(const Context& context);
base::Status<ActionError> Scheme(const Context& context);
base::Status<ActionError> User(const Context& context);  // the user name
base::Status<ActionError> Password(const Context& context);
// The path, or with path-index N >= 0 the element after its (N + 1)-th "/".
base::Status<ActionError> Path(const Context& context);

// Writes text and a line feed on standard output in one write, as
// dispatch::writeOutput does: lost output is an error, which the entry
// point reports through the fatal record.
base::Status<ActionError> printLine(std::string_view text);

}  // namespace linkpeel::commands

#endif  // LINKPEEL_COMMANDS_COMMANDS_H_
