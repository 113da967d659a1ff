// SPDX-License-Identifier: MIT
// linkpeel's command table and the program built around it.
#ifndef LINKPEEL_CMD_LINKPEEL_CONFIG_H_
#define LINKPEEL_CMD_LINKPEEL_CONFIG_H_

#include <string_view>
#include <vector>

#include "linkpeel/dispatch/dispatch.h"

namespace linkpeel::cmd {

// all, scheme, user, password and path, in this order; new records each call.
std::vector<dispatch::Command> configCommands();

// The application description for a program started as programPath.
dispatch::App makeApp(std::string_view programPath);

// The whole program on the current process: dispatch its command line, and
// end through the fatal log when that fails. Returns the exit status.
int runMain();

}  // namespace linkpeel::cmd

#endif  // LINKPEEL_CMD_LINKPEEL_CONFIG_H_
