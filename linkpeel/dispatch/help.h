// SPDX-License-Identifier: MIT
// The help screens and the version line, as complete texts.
#ifndef LINKPEEL_DISPATCH_HELP_H_
#define LINKPEEL_DISPATCH_HELP_H_

#include <string>

#include "linkpeel/dispatch/dispatch.h"

namespace linkpeel::dispatch {

// NAME, USAGE, VERSION, COMMANDS and GLOBAL OPTIONS.
std::string applicationScreen(const App& app);
// NAME, USAGE and OPTIONS of one command, with its current option list.
std::string commandScreen(const App& app, const Command& command);
// NAME, USAGE, COMMANDS and OPTIONS: the help command given an empty topic.
std::string commandGroupScreen(const App& app);
// "linkpeel version 0.1.0" and a line feed.
std::string versionLine(const App& app);

// One option's row before alignment: names, a cell break, description.
std::string optionLine(const OptionDefinition& option);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_HELP_H_
