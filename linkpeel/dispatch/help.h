// SPDX-License-Identifier: MIT
// The help screens and the version line, as complete texts. A screen shows
// each option's default as the option set built for its level has it (what
// the environment gave, else the built-in default); given no set, as a level
// that has not run, the built-in defaults.
#ifndef LINKPEEL_DISPATCH_HELP_H_
#define LINKPEEL_DISPATCH_HELP_H_

#include <string>

#include "linkpeel/dispatch/dispatch.h"

namespace linkpeel::dispatch {

// NAME, USAGE, VERSION, COMMANDS and GLOBAL OPTIONS; root holds the values
// of app.rootOptions. Where app.prebuiltScreen holds, that text.
std::string applicationScreen(const App& app, const OptionSet* root);
// NAME, USAGE and OPTIONS of one command, with the option list it is given;
// options holds the values of command.options.
std::string commandScreen(const App& app, const Command& command,
                          const OptionSet* options);
// NAME, USAGE, COMMANDS and OPTIONS: the help command given an empty topic.
std::string commandGroupScreen(const App& app, const OptionSet* root);
// "linkpeel version 0.1.0" and a line feed.
std::string versionLine(const App& app);

// One option's row before alignment: names, a cell break, description with
// the default shown.
std::string optionLine(const OptionDefinition& option,
                       const OptionValue& shownDefault);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_HELP_H_
